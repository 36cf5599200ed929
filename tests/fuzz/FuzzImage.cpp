// Image files from any bytes: the header check and the decoder never crash, hang or read past
// the bytes given, a refusal always says why, and a decoded image is as large as it claims.
#include "engine/core/detail/ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The decoders keep their error text in storage made on first use and never freed: it is made
// here, once, before the leak check watches each input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x01,
                            0x00, 0x01, 0x01, 0x01, 0x11, 0x00, 0xff, 0xd9};
    engine::detail::DecodedImage image;
    std::string error;
    engine::detail::decodeImage(jpeg, sizeof jpeg, {}, image, error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small limits keep each input quick; the checks are the same at any size.
    const engine::detail::ImageLimits limits{512, size_t(1) << 18};
    engine::detail::DecodedImage image;
    std::string error;
    if (!engine::detail::decodeImage(data, size, limits, image, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > limits.maxSide ||
        image.height > limits.maxSide ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        std::abort();
    return 0;
}
