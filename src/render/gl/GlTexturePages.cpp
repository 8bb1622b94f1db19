/*
 * Places each texture in one layer of an array texture (a page) whose size equals the picture's
 * exactly. Find looks the texture up by serial; a hit on a page of the same size is reused and
 * re-uploaded only when the QImage cache key differs, while a miss or a size change goes through
 * Reserve. An entry's page field indexes pages_, so FreeLayer renumbers the entries whenever it
 * erases a page. Init must run first, with the context current for every call.
 */
#include "render/gl/GlTexturePages.h"

#include <algorithm>

namespace {

// About 4 million texels a page: 64 layers of 256 × 256, 4 of 1024 × 1024, at least one.
int LayersFor(int width, int height, int maxLayers) {
    // With a budget of 2^22 texels, 256 × 256 gives 4194304 / 65536 = 64 layers, 1024 × 1024 gives
    // 4, and 4096 × 4096 gives 0, raised to 1; the result is capped at 64 and at the driver's
    // layer limit.
    const int64_t budget = int64_t(1) << 22;
    return int(std::clamp<int64_t>(budget / (int64_t(width) * height), 1, std::min(64, maxLayers)));
}

}  // namespace

void GlTexturePages::Init(QOpenGLExtraFunctions* gl) {
    gl_ = gl;
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    gl_->glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers_);
}

bool GlTexturePages::NeedsUpload(const DeviceTexture& texture) const {
    auto found = entries_.find(texture.serial);
    return found == entries_.end() || found->second.imageKey != texture.image.cacheKey();
}

GlTexturePages::Place GlTexturePages::Find(const DeviceTexture& texture, uint64_t frame) {
    const QImage& image = texture.image;
    // A null or oversized picture gets page 0 and no entry, so every later call tries again.
    if (image.isNull() || image.width() > maxSize_ || image.height() > maxSize_) return {};
    auto found = entries_.find(texture.serial);
    if (found != entries_.end() && pages_[found->second.page].width == image.width() &&
        pages_[found->second.page].height == image.height()) {
        Entry& entry = found->second;
        entry.lastUsedFrame = frame;
        if (entry.imageKey != image.cacheKey()) Upload(image, entry);
        return {pages_[entry.page].id, entry.layer};
    }
    // The old layer is freed before reserving, so any page it empties is already gone and the
    // indices renumbered when Reserve scans pages_.
    if (found != entries_.end()) {  // the picture changed its size: move it
        FreeLayer(found->second);
        entries_.erase(found);
    }
    Entry entry;
    // On failure the old entry is already gone, so the texture answers page 0 until a reservation
    // succeeds.
    if (!Reserve(image, texture.serial, entry)) return {};
    entry.lastUsedFrame = frame;
    Upload(image, entry);
    entries_[texture.serial] = entry;
    return {pages_[entry.page].id, entry.layer};
}

// A free layer in a page of the image's size, opening a new page when all are full.
bool GlTexturePages::Reserve(const QImage& image, uint64_t serial, Entry& entry) {
    for (size_t p = 0; p < pages_.size(); ++p) {
        Page& page = pages_[p];
        if (page.width != image.width() || page.height != image.height()) continue;
        // A zero owner marks a free layer; the first one of the first matching page is taken.
        auto free = std::find(page.owners.begin(), page.owners.end(), 0);
        if (free == page.owners.end()) continue;
        *free = serial;
        entry.page = p;
        entry.layer = int(free - page.owners.begin());
        return true;
    }
    Page page;
    page.width = image.width();
    page.height = image.height();
    page.owners.assign(LayersFor(page.width, page.height, maxLayers_), 0);
    gl_->glGenTextures(1, &page.id);
    gl_->glBindTexture(GL_TEXTURE_2D_ARRAY, page.id);
    // Storage for all layers is allocated without data; when the driver reports an error, the name
    // is deleted and no page is added.
    gl_->glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, page.width, page.height,
                      GLsizei(page.owners.size()), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (gl_->glGetError() != GL_NO_ERROR) {
        gl_->glDeleteTextures(1, &page.id);
        return false;
    }
    // The shader reads single texels and filters them itself.
    gl_->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    page.owners[0] = serial;
    pages_.push_back(std::move(page));
    entry.page = pages_.size() - 1;
    entry.layer = 0;
    return true;
}

void GlTexturePages::Upload(const QImage& image, Entry& entry) {
    entry.imageKey = image.cacheKey();
    // RGB32 (opaque) is laid out as ARGB32 already, so it is uploaded without a copy.
    const QImage argb = image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    gl_->glBindTexture(GL_TEXTURE_2D_ARRAY, pages_[entry.page].id);
    // Each ARGB32 row is a multiple of four bytes, so an alignment of 4 reads the rows without
    // padding.
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the bitmap is its top, which texture coordinate v = 0 addresses: no flip.
    gl_->glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, entry.layer, argb.width(), argb.height(), 1,
                         GL_BGRA, GL_UNSIGNED_BYTE, argb.constBits());
}

void GlTexturePages::ForgetUnused(uint64_t frame, uint64_t keepFrames, uint64_t keepSerial) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames 2 and lastUsedFrame 10, the layer is freed from frame 13 on (12 < 13)
        // but kept at frame 12.
        if (it->second.lastUsedFrame + keepFrames < frame && it->first != keepSerial) {
            FreeLayer(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTexturePages::Forget(uint64_t serial) {
    auto found = entries_.find(serial);
    if (found == entries_.end()) return;
    FreeLayer(found->second);
    entries_.erase(found);
}

void GlTexturePages::FreeLayer(const Entry& entry) {
    const size_t emptied = entry.page;
    std::vector<uint64_t>& owners = pages_[emptied].owners;
    owners[entry.layer] = 0;
    if (std::any_of(owners.begin(), owners.end(), [](uint64_t owner) { return owner != 0; }))
        return;
    gl_->glDeleteTextures(1, &pages_[emptied].id);
    // Erasing shifts every later page down by one, so each entry pointing past the erased page is
    // decremented to keep its index right.
    pages_.erase(pages_.begin() + std::ptrdiff_t(emptied));
    for (auto& [serial, other] : entries_)
        if (other.page > emptied) --other.page;
}

size_t GlTexturePages::StorageBytes() const {
    size_t bytes = 0;
    for (const Page& page : pages_)
        bytes += size_t(page.width) * page.height * page.owners.size() * 4;
    return bytes;
}

void GlTexturePages::Release() {
    for (Page& page : pages_) gl_->glDeleteTextures(1, &page.id);
    pages_.clear();
    entries_.clear();
}
