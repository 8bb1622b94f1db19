#pragma once
// The OpenGL device's textures. Textures of one size share an array texture (a page), one layer
// each, so polygons with different textures of that size are drawn in one call. A page has a
// fixed number of layers; when it is full, the next texture of its size opens another page. A
// page whose last texture goes is deleted, so the pages hold only textures in use.
#include <cstdint>
#include <map>
#include <vector>

#include <QOpenGLExtraFunctions>

#include "render/Device.h"

class GlTexturePages {
public:
    struct Place {
        GLuint page = 0;  // 0: the texture could not be made
        int layer = 0;
    };

    // Functions of the current context; every call needs that context current.
    void Init(QOpenGLExtraFunctions* gl);

    // True when Find would change a page: a texture not uploaded yet, or whose picture changed.
    bool NeedsUpload(const DeviceTexture& texture) const;

    // Where the texture lives, uploading it when it is new or its picture changed.
    Place Find(const DeviceTexture& texture, uint64_t frame);

    // Frees the layers of textures not used in the last `keepFrames` frames, except `keepSerial`.
    void ForgetUnused(uint64_t frame, uint64_t keepFrames, uint64_t keepSerial);

    // Frees the layer of one texture (nothing when it has none).
    void Forget(uint64_t serial);

    // The bytes of video memory the pages hold.
    size_t StorageBytes() const;

    void Release();

private:
    struct Page {
        GLuint id = 0;
        int width = 0, height = 0;
        std::vector<uint64_t> owners;  // the serial on each layer, 0 for a free layer
    };
    struct Entry {
        size_t page = 0;
        int layer = 0;
        qint64 imageKey = 0;  // QImage::cacheKey of the uploaded picture
        uint64_t lastUsedFrame = 0;
    };

    bool Reserve(const QImage& image, uint64_t serial, Entry& entry);
    // Frees the entry's layer and deletes its page when that was the page's last texture; the
    // caller erases the entry.
    void FreeLayer(const Entry& entry);
    void Upload(const QImage& image, Entry& entry);

    QOpenGLExtraFunctions* gl_ = nullptr;
    GLint maxSize_ = 0, maxLayers_ = 0;
    std::vector<Page> pages_;
    std::map<uint64_t, Entry> entries_;  // by DeviceTexture::serial
};
