#include "platform/assets/JpgCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace mirelon::platform {
namespace {

// libjpeg reports errors by calling error_exit, which must not return. It jumps back to the
// setjmp of the one C-style step running; those steps hold nothing with a destructor, so the
// jump skips no C++ clean-up. The libjpeg objects themselves are destroyed by their owners.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (level -1) mean damaged data that libjpeg would paper over with grey; such a file is
// refused. Trace messages (level >= 0) are ignored, and nothing is ever printed.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) {
        OnError(info);
    }
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxJpgScans) {
        auto* errors = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "JPG with more than %d scans", MaxJpgScans);
        std::longjmp(errors->jump, 1);
    }
}

void InstallErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = &OnError;
    errors.base.emit_message = &OnMessage;
    errors.message[0] = '\0';
}

struct Decoder {
    ErrorManager errors;
    jpeg_progress_mgr progress;
    jpeg_decompress_struct info;
    bool created = false;
    ~Decoder() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// C-style steps: each returns false after an error, with the message in the error manager.
bool ReadHeader(Decoder& d, const unsigned char* data, unsigned long size) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    // Bounds libjpeg's own buffers (a progressive file keeps every coefficient of the image).
    d.info.mem->max_memory_to_use = 160L * 1024 * 1024;
    d.progress.progress_monitor = &OnProgress;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    d.info.out_color_space = JCS_RGB;
    return true;
}

bool ReadPixels(Decoder& d, unsigned char* pixels, std::size_t stride) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(d.info.output_scanline) * stride;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

struct Encoder {
    ErrorManager errors;
    jpeg_compress_struct info;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    bool created = false;
    ~Encoder() {
        if (created) {
            jpeg_destroy_compress(&info);
        }
        std::free(output);
    }
};

bool Compress(Encoder& e, const unsigned char* pixels, int width, int height, int quality) {
    if (setjmp(e.errors.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_mem_dest(&e.info, &e.output, &e.outputSize);
    e.info.image_width = static_cast<JDIMENSION>(width);
    e.info.image_height = static_cast<JDIMENSION>(height);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (e.info.next_scanline < e.info.image_height) {
        // Only read through the row pointer; libjpeg's type is not const.
        JSAMPROW row =
            const_cast<unsigned char*>(pixels) + static_cast<std::size_t>(e.info.next_scanline) * stride;
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

unsigned char ToByte(float channel) {
    return static_cast<unsigned char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::shared_ptr<Texture> ReadJpg(std::string name, std::string_view bytes) {
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8) {
        throw JpgError("not a JPG file");
    }
    Decoder d;
    InstallErrors(d.errors);
    d.info.err = &d.errors.base;
    if (!ReadHeader(d, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<unsigned long>(bytes.size()))) {
        throw JpgError(std::string("JPG header: ") + d.errors.message);
    }
    const JDIMENSION width = d.info.image_width;
    const JDIMENSION height = d.info.image_height;
    if (width == 0 || height == 0 || width > static_cast<JDIMENSION>(MaxJpgSide) ||
        height > static_cast<JDIMENSION>(MaxJpgSide)) {
        throw JpgError("JPG size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(stride * height);
    if (!ReadPixels(d, pixels.data(), stride)) {
        throw JpgError(std::string("JPG image data: ") + d.errors.message);
    }
    auto texture =
        std::make_shared<Texture>(std::move(name), static_cast<int>(width), static_cast<int>(height));
    for (JDIMENSION y = 0; y < height; ++y) {
        const unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (JDIMENSION x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * 3;
            // JPG rows run top to bottom; textures count rows from the bottom.
            texture->SetPixel(static_cast<int>(x), static_cast<int>(height - 1 - y),
                              {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f});
        }
    }
    texture->Apply();
    return texture;
}

std::string EncodeToJpg(const Texture& texture, int quality) {
    if (quality < 1 || quality > 100) {
        throw JpgError("JPG quality " + std::to_string(quality) + " outside 1..100");
    }
    const int width = texture.Width();
    const int height = texture.Height();
    const std::vector<Rgba> source = texture.GetPixels(0, 0, width, height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& c = source[static_cast<std::size_t>(height - 1 - y) * width + x];
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
        }
    }
    Encoder e;
    InstallErrors(e.errors);
    e.info.err = &e.errors.base;
    if (!Compress(e, pixels.data(), width, height, quality)) {
        throw JpgError(std::string("JPG encoding: ") + e.errors.message);
    }
    return std::string(reinterpret_cast<const char*>(e.output), e.outputSize);
}

} // namespace mirelon::platform
