#include "engine/core/detail/ImageDecode.h"

#include "engine/core/FileUtils.h"

// Where libpng and libjpeg are at hand (the desktop), they decode and write directly; elsewhere
// (the browser) SDL_image does.
#if !defined(VORLASKADE_HAVE_LIBPNG) || !defined(VORLASKADE_HAVE_LIBJPEG)
#define VORLASKADE_IMAGE_THROUGH_SDL 1
#include <SDL.h>
#include <SDL_image.h>
#endif
#ifdef VORLASKADE_HAVE_LIBPNG
#include <png.h>
#endif

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#ifdef VORLASKADE_HAVE_LIBJPEG
#include <jpeglib.h>
#endif

namespace engine::detail {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t bigEndian16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | uint32_t(p[1]);
}

bool pngChunksComplete(const uint8_t* data, size_t size, std::string& error);

bool readPngHeader(const uint8_t* data, size_t size, ImageHeader& header, std::string& error) {
    // The signature, then the first chunk, which must be the 13-byte IHDR: width, height, ...
    if (size < 33) {
        error = "PNG header cut short";
        return false;
    }
    if (bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "damaged PNG header";
        return false;
    }
    header.format = ImageHeader::Format::PNG;
    header.width = bigEndian32(data + 16);
    header.height = bigEndian32(data + 20);
    return pngChunksComplete(data, size, error);
}

// Every chunk, from the signature to the end chunk, lies whole within the bytes. The decoder's
// reader does not stop at the end of its input (a short read leaves stale bytes it then parses,
// warning without end), so a PNG cut short must be refused before it is handed over.
bool pngChunksComplete(const uint8_t* data, size_t size, std::string& error) {
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = bigEndian32(data + at);
        if (length > 0x7fffffffu) {
            error = "damaged PNG chunk";
            return false;
        }
        const bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
        if (size - at - 12 < length)
            break;
        at += 12 + size_t(length);
        if (last)
            return true;
    }
    error = "PNG cut short";
    return false;
}

// Start-of-frame markers carry the size: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readJpegHeader(const uint8_t* data, size_t size, ImageHeader& header, std::string& error) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            error = "damaged JPEG header";
            return false;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            error = "JPEG without a frame header";
            return false;
        }
        const uint32_t length = bigEndian16(data + at + 2);
        if (length < 2) {
            error = "damaged JPEG header";
            return false;
        }
        if (isStartOfFrame(marker)) {
            if (length < 7 || at + 9 > size) {
                break;
            }
            header.format = ImageHeader::Format::JPEG;
            header.height = bigEndian16(data + at + 5);
            header.width = bigEndian16(data + at + 7);
            return true;
        }
        at += 2 + length;
    }
    error = "JPEG header cut short";
    return false;
}

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t littleEndian24(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// A RIFF container ("RIFF", its length, "WEBP") holding one lossless (VP8L), lossy (VP8) or
// extended (VP8X) picture, which each give the size their own way. The browser's pictures come
// this way; the container must lie whole within the bytes.
bool readWebpHeader(const uint8_t* data, size_t size, ImageHeader& header, std::string& error) {
    // The container's header and the first chunk's, then the size fields of its kind: 5 bytes
    // for a lossless picture, 10 for the others.
    const size_t sizeFieldsEnd = size >= 16 && std::memcmp(data + 12, "VP8L", 4) == 0 ? 25 : 30;
    if (size < sizeFieldsEnd) {
        error = "WebP header cut short";
        return false;
    }
    if (size - 8 < littleEndian32(data + 4)) {
        error = "WebP cut short";
        return false;
    }
    const uint8_t* chunk = data + 12;
    const uint8_t* body = chunk + 8;
    header.format = ImageHeader::Format::WEBP;
    if (std::memcmp(chunk, "VP8L", 4) == 0 && body[0] == 0x2f) {
        const uint32_t bits = littleEndian32(body + 1);
        header.width = (bits & 0x3fff) + 1;
        header.height = (bits >> 14 & 0x3fff) + 1;
        return true;
    }
    if (std::memcmp(chunk, "VP8X", 4) == 0) {
        header.width = littleEndian24(body + 4) + 1;
        header.height = littleEndian24(body + 7) + 1;
        // Our own mark, the chunk right after the container's header (decoders skip it).
        header.premultiplied = size >= 38 && std::memcmp(body + 10, "PMUL", 4) == 0;
        return true;
    }
    if (std::memcmp(chunk, "VP8 ", 4) == 0 && body[3] == 0x9d && body[4] == 0x01 &&
        body[5] == 0x2a) {
        header.width = littleEndian32(body + 6) & 0x3fff;
        header.height = littleEndian32(body + 6) >> 16 & 0x3fff;
        return true;
    }
    error = "damaged WebP header";
    return false;
}

bool withinLimits(const ImageHeader& h, const ImageLimits& limits, std::string& error) {
    if (h.width == 0 || h.height == 0) {
        error = "empty image";
        return false;
    }
    const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height);
    if (h.width > uint32_t(limits.maxSide) || h.height > uint32_t(limits.maxSide)) {
        error = size + " is larger than the largest texture (" + std::to_string(limits.maxSide) +
                " pixels a side)";
        return false;
    }
    if (uint64_t(h.width) * h.height > limits.maxPixels) {
        error = size + " has more than " + std::to_string(limits.maxPixels) + " pixels";
        return false;
    }
    return true;
}

#ifdef VORLASKADE_IMAGE_THROUGH_SDL
// The surface's pixels as RGBA8, premultiplied (unless they are already), rows packed.
bool copyPixels(SDL_Surface* loaded, bool premultiplied, DecodedImage& out, std::string& error) {
    // RGBA32 is R, G, B, A in memory order whatever the machine's byte order. A PNG with alpha
    // comes out of the decoder in it already: only other layouts are converted.
    const bool converted = loaded->format->format != SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* rgba =
        converted ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : loaded;
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    out.rgba.resize(rowBytes * size_t(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + size_t(y) * rowBytes, src + size_t(y) * size_t(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    if (converted)
        SDL_FreeSurface(rgba);
    if (!premultiplied)
        premultiplyAlpha(out.rgba);
    return true;
}
#endif

#ifdef VORLASKADE_HAVE_LIBPNG
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void readPngBytes(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "PNG cut short");
    std::memcpy(into, source->data + source->at, count);
    source->at += count;
}

void keepPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Straight into RGBA8 rows, with the same conversions the surface loader makes (16-bit channels
// cut to 8, palettes and grey expanded, transparency keys to alpha, opaque alpha added; no gamma),
// so the pixels are the same. No SDL surface is involved: decoding may run on any thread.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    PngSource source{data, size, 0};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory for the PNG decoder";
        return false;
    }
    // A decoder error jumps back here: nothing of this frame that is changed below is read after
    // it (the pixels live in the caller's `out`).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readPngBytes);
    png_read_info(png, info);
    const png_byte colour = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    const size_t rowBytes = size_t(out.width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected PNG layout");
    out.rgba.resize(rowBytes * size_t(out.height));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < out.height; ++y)
            png_read_row(png, out.rgba.data() + size_t(y) * rowBytes, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    premultiplyAlpha(out.rgba);
    return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        error = "out of memory for the PNG encoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        removeCutOutput(path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + size_t(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the buffered rows go out.
    if (std::fclose(file) != 0) {
        error = "could not write " + path;
        removeCutOutput(path);
        return false;
    }
    return true;
}
#endif

#ifdef VORLASKADE_HAVE_LIBJPEG
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    std::string* error;
};

void keepJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    char message[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, message);
    *errors->error = message;
    std::longjmp(errors->jump, 1);
}

// Damaged data the decoder can step over (a segment cut short) is only a warning: the picture
// decodes, grey where the data ran out, and nothing is printed.
void ignoreJpegMessage(j_common_ptr) {}

// Four-channel JPEGs hold CMYK, stored inverted when the file says it was written that way.
void cmykToRgba(uint8_t* row, size_t pixels, bool inverted) {
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = row + i * 4;
        const unsigned c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1],
                       y = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
        p[0] = uint8_t((c * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((y * k + 127) / 255);
        p[3] = 255;
    }
}

// RGB decoded into the front of a row spread out to RGBA8 from the back, so it stays in place.
void rgbToRgba(uint8_t* row, size_t pixels) {
    for (size_t i = pixels; i-- > 0;) {
        row[i * 4 + 3] = 255;
        row[i * 4 + 2] = row[i * 3 + 2];
        row[i * 4 + 1] = row[i * 3 + 1];
        row[i * 4] = row[i * 3];
    }
}

// The library's own conversions (grey and colour to RGB, full-quality upsampling), as the
// surface loader used them, so the pixels are the same; opaque alpha added.
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    errors.error = &error;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = keepJpegError;
    errors.base.output_message = ignoreJpegMessage;
    // A decoder error jumps back here; the pixels live in the caller's `out`.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.num_components == 4;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    const size_t rowBytes = size_t(out.width) * 4;
    out.rgba.resize(rowBytes * size_t(out.height));
    while (info.output_scanline < info.output_height) {
        uint8_t* row = out.rgba.data() + size_t(info.output_scanline) * rowBytes;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        if (cmyk)
            cmykToRgba(row, size_t(out.width), info.saw_Adobe_marker);
        else
            rgbToRgba(row, size_t(out.width));
    }
    jpeg_destroy_decompress(&info);
    return true;
}
#endif

#ifdef VORLASKADE_IMAGE_THROUGH_SDL
bool decodeThroughSdl(const uint8_t* data, size_t size, const ImageHeader& header,
                      DecodedImage& out, std::string& error) {
    // IMG_Load needs no video subsystem, so headless runs get the real sizes.
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    if (!source) {
        error = SDL_GetError();
        return false;
    }
    // The format's own loader: a typed load would still try every other decoder the library
    // has (vector images among them) on bytes that only begin like a PNG or JPEG.
    SDL_Surface* loaded = header.format == ImageHeader::Format::PNG    ? IMG_LoadPNG_RW(source)
                          : header.format == ImageHeader::Format::WEBP ? IMG_LoadWEBP_RW(source)
                                                                       : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    const bool ok = copyPixels(loaded, header.premultiplied, out, error);
    SDL_FreeSurface(loaded);
    return ok;
}
#endif

bool decodeFormat(const uint8_t* data, size_t size, const ImageHeader& header, DecodedImage& out,
                  std::string& error) {
#ifdef VORLASKADE_HAVE_LIBPNG
    if (header.format == ImageHeader::Format::PNG)
        return decodePng(data, size, out, error);
#endif
#ifdef VORLASKADE_HAVE_LIBJPEG
    if (header.format == ImageHeader::Format::JPEG)
        return decodeJpeg(data, size, out, error);
#endif
#ifdef VORLASKADE_IMAGE_THROUGH_SDL
    return decodeThroughSdl(data, size, header, out, error);
#else
    (void)data;
    (void)size;
    (void)out;
    error = "no decoder for this format";
    return false;
#endif
}

} // namespace

void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}

bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& header, std::string& error) {
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return readPngHeader(data, size, header, error);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return readJpegHeader(data, size, header, error);
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return readWebpHeader(data, size, header, error);
    error = "not a PNG, JPEG or WebP image";
    return false;
}

bool decodeImage(const uint8_t* data, size_t size, const ImageLimits& limits, DecodedImage& out,
                 std::string& error) {
    ImageHeader header;
    if (size > size_t(INT_MAX) || !readImageHeader(data, size, header, error) ||
        !withinLimits(header, limits, error)) {
        if (error.empty())
            error = "image file too large";
        return false;
    }
    if (!decodeFormat(data, size, header, out, error))
        return false;
    // The decoder's size is the header's, or the header lied about what the limits let through.
    if (uint32_t(out.width) != header.width || uint32_t(out.height) != header.height) {
        error = "image size differs from its header";
        out = DecodedImage{};
        return false;
    }
    return true;
}

void prepareImageDecoders() {
#ifdef VORLASKADE_IMAGE_THROUGH_SDL
    // The library's loaders set themselves up on first use, which is not safe to race.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
#endif
}

bool decodeImageFile(const std::string& path, const ImageLimits& limits, DecodedImage& out,
                     std::string& error) {
    const std::optional<std::string> bytes = readRegularFile(path, kMaxImageFileBytes, error);
    if (!bytes)
        return false;
    return decodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), limits, out,
                       error);
}

bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "pixel buffer does not match the size";
        return false;
    }
#ifdef VORLASKADE_HAVE_LIBPNG
    return writePng(path, width, height, rgba, error);
#else
    // SDL only reads through the pointer here; the surface does not outlive this call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) {
        error = IMG_GetError();
        removeCutOutput(path);
    }
    SDL_FreeSurface(s);
    return ok;
#endif
}

} // namespace engine::detail
