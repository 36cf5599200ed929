// picturediff: whether two PNG pictures show the same pixels, whatever their encoding (colour
// type, compression, metadata). The screenshot check compares the pictures in docs/ with the
// ones the current build draws through it.
//
//   picturediff [--tolerance N] EXPECTED.png ACTUAL.png
//
// Exit status 0 when every channel of every pixel differs by at most N (default 0), 1 when the
// pictures differ (a line says where and by how much), 2 when one of them cannot be read.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

bool readPicture(const char* path, Picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "picturediff: cannot read %s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "picturediff: cannot decode %s: %s\n", path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

struct Difference {
    unsigned long pixels = 0;
    int largest = 0;
    unsigned firstX = 0;
    unsigned firstY = 0;
};

Difference compare(const Picture& a, const Picture& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        }
        if (worst <= tolerance) {
            continue;
        }
        if (d.pixels++ == 0) {
            d.firstX = unsigned(i / 4 % a.width);
            d.firstY = unsigned(i / 4 / a.width);
        }
        d.largest = std::max(d.largest, worst);
    }
    return d;
}

int usage() {
    std::fprintf(stderr, "usage: picturediff [--tolerance N] EXPECTED.png ACTUAL.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int tolerance = 0;
    int first = 1;
    if (argc == 5 && std::strcmp(argv[1], "--tolerance") == 0) {
        char* end = nullptr;
        long value = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || value < 0 || value > 255) {
            return usage();
        }
        tolerance = int(value);
        first = 3;
    } else if (argc != 3) {
        return usage();
    }
    Picture expected;
    Picture actual;
    if (!readPicture(argv[first], expected) || !readPicture(argv[first + 1], actual)) {
        return 2;
    }
    if (expected.width != actual.width || expected.height != actual.height) {
        std::printf("%s is %ux%u, %s is %ux%u\n", argv[first], expected.width, expected.height,
                    argv[first + 1], actual.width, actual.height);
        return 1;
    }
    Difference d = compare(expected, actual, tolerance);
    if (d.pixels == 0) {
        return 0;
    }
    std::printf("%s and %s: %lu %s by more than %d (up to %d), the first at %u,%u\n", argv[first],
                argv[first + 1], d.pixels, d.pixels == 1 ? "pixel differs" : "pixels differ",
                tolerance, d.largest, d.firstX, d.firstY);
    return 1;
}
