// Failing system calls on demand, for the fault tests: loaded with LD_PRELOAD into the game or a
// test binary, it makes a call fail the way some machines do while an environment variable asks
// for it (read at every call, so an in-process test can switch a fault on and off):
//   VORLASKADE_FAULT_FLOCK=ENOLCK|EOPNOTSUPP  flock() fails (a file system without locks)
//   VORLASKADE_FAULT_FSYNC_DIR=EIO|EINVAL...  fsync() of a folder fails
//   VORLASKADE_FAULT_THREADS=EAGAIN           pthread_create() fails (no thread to be had)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static int faultFor(const char* variable) {
    const char* name = getenv(variable);
    if (!name || !*name)
        return 0;
    static const struct {
        const char* name;
        int value;
    } kErrors[] = {{"ENOLCK", ENOLCK}, {"EOPNOTSUPP", EOPNOTSUPP}, {"ENOSYS", ENOSYS},
                   {"EIO", EIO},       {"EINVAL", EINVAL},         {"EAGAIN", EAGAIN},
                   {"ENOSPC", ENOSPC}};
    for (size_t i = 0; i < sizeof kErrors / sizeof kErrors[0]; ++i)
        if (strcmp(name, kErrors[i].name) == 0)
            return kErrors[i].value;
    return EIO;
}

int flock(int fd, int operation) {
    const int fault = faultFor("VORLASKADE_FAULT_FLOCK");
    if (fault) {
        errno = fault;
        return -1;
    }
    int (*real)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    return real(fd, operation);
}

int fsync(int fd) {
    const int fault = faultFor("VORLASKADE_FAULT_FSYNC_DIR");
    struct stat st;
    if (fault && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = fault;
        return -1;
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                   void* arg) {
    const int fault = faultFor("VORLASKADE_FAULT_THREADS");
    if (fault)
        return fault;
    int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) =
        (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(
            RTLD_NEXT, "pthread_create");
    return real(thread, attr, start, arg);
}
