#include "scene/BitmapFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <mutex>

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "platform/Prompts.h"
#include "scene/FileNotation.h"

namespace {
// The pixels of the largest bitmap decoded, 16384 × 16384 at 4 bytes, in MiB; the toolkit's own
// limit (128 MiB) would refuse 8192 × 8192 at 24 bits already.
constexpr int DecodeLimitMiB = MaxBitmapSide / 1024 * MaxBitmapSide / 1024 * 4;
// A BMP file of the largest texture: its pixels and room for headers and a palette.
constexpr int64_t MaxBitmapFileBytes = int64_t{DecodeLimitMiB} * 1024 * 1024 + 64 * 1024;
// Decoding a file larger than this takes long enough for the busy pointer.
constexpr int64_t BusyFromBytes = 4 * 1024 * 1024;
// How much the bitmaps kept may take together; the newest is kept whatever its size.
constexpr qsizetype KeptBytes = qsizetype{256} * 1024 * 1024;

struct FileStamp {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path, const struct stat& info) {
    return {path, info.st_dev, info.st_ino, info.st_size,
            int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

struct KeptBitmap {
    FileStamp stamp;
    QImage image;
};

class KeptBitmaps {
public:
    bool Find(const FileStamp& stamp, QImage& image) {
        std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (!(it->stamp == stamp)) continue;
            image = it->image;
            kept_.splice(kept_.begin(), kept_, it);  // the newest first
            return true;
        }
        return false;
    }

    void Keep(const FileStamp& stamp, const QImage& image) {
        std::lock_guard lock(mutex_);
        std::erase_if(kept_, [&](const KeptBitmap& k) { return k.stamp.path == stamp.path; });
        kept_.push_front({stamp, image});
        qsizetype total = 0;
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            total += it->image.sizeInBytes();
            if (it != kept_.begin() && total > KeptBytes) {
                kept_.erase(it, kept_.end());
                break;
            }
        }
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        kept_.clear();
    }

private:
    std::mutex mutex_;
    std::list<KeptBitmap> kept_;
};

KeptBitmaps& Kept() {
    static KeptBitmaps kept;
    return kept;
}

class BusyWhile {
public:
    explicit BusyWhile(bool busy) : prompts_(busy ? InstalledPrompts() : nullptr) {
        if (prompts_) prompts_->SetBusy(true);
    }
    ~BusyWhile() {
        if (prompts_) prompts_->SetBusy(false);
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    Prompts* prompts_;
};

// A reader that takes the device's bytes as BMP only: no guess from the content or the name.
void PrepareBmpReader(QImageReader& reader) {
    QImageReader::setAllocationLimit(DecodeLimitMiB + 1);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
}

bool StartsAsBmp(QIODevice& device) { return device.peek(2) == "BM"; }

// A BMP whose pixels the file does not hold whole is damaged, as is one whose pixels would start
// past its end: the toolkit would decode it anyway and show whatever its memory held for the
// pixels missing. Run-length pixels are refused for the same reason: the toolkit leaves the
// pixels a run skips as its memory held them, and how far the runs reach is known only by
// decoding them.
bool HoldsItsPixels(QIODevice& device) {
    const QByteArray head = device.peek(50);
    if (head.size() < 26) return false;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const quint64 offset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes + 14);
    const auto size = static_cast<quint64>(device.size());
    if (offset > size) return false;
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = 0;
    if (headerSize == 12) {  // the oldest header: 16-bit sides, never compressed
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bits = qFromLittleEndian<quint16>(bytes + 24);
    } else {
        if (head.size() < 34) return false;
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = qFromLittleEndian<qint32>(bytes + 22);
        bits = qFromLittleEndian<quint16>(bytes + 28);
        compression = qFromLittleEndian<quint32>(bytes + 30);
    }
    constexpr quint32 Plain = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return false;
    // The header and the colour table (as the toolkit counts its colours) lie within the file.
    const quint64 headerEnd = 14 + quint64{headerSize};
    quint64 colours = 0;
    if (bits <= 8) {
        const quint32 used =
            headerSize >= 40 && head.size() >= 50 ? qFromLittleEndian<quint32>(bytes + 46) : 0;
        colours = used ? used : quint64{1} << bits;
    }
    const quint64 masks = headerSize == 40 && compression != Plain ? 12 : 0;  // after the header
    const quint64 tableBytes = colours * (headerSize == 12 ? 3 : 4) + masks;
    if (headerEnd > offset || headerEnd + tableBytes > size) return false;
    if (width <= 0 || bits == 0 || bits > 32) return false;
    const quint64 rowBytes = (static_cast<quint64>(width) * bits + 31) / 32 * 4;
    const quint64 rows = static_cast<quint64>(height < 0 ? -height : height);
    return rows <= (size - offset) / rowBytes;
}

// Pixels whose alpha bytes are ignored; a format with alpha is turned opaque in place.
// A 1-, 4- or 8-bit bitmap may hold pixel values beyond its colour table; they show black, the
// same on every read, instead of whatever lies past the table.
void FillColourTable(QImage& image) {
    if (image.colorCount() == 0 || image.depth() > 8) return;
    QList<QRgb> table = image.colorTable();
    while (table.size() < (qsizetype{1} << image.depth())) table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
}

void DropAlpha(QImage& image) {
    if (image.hasAlphaChannel()) image.convertTo(QImage::Format_RGB32);
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(OpenRegularFile(path)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};
}  // namespace

QImage DecodeBitmap(QIODevice& device) {
    if (!StartsAsBmp(device) || !HoldsItsPixels(device)) return {};
    QImageReader reader(&device, "bmp");
    PrepareBmpReader(reader);
    QImage image;
    if (!reader.read(&image)) return {};
    FillColourTable(image);
    DropAlpha(image);
    return image;
}

QImage ReadBitmapFile(const std::string& path) {
    const OpenFile file(path);
    struct stat info {};
    if (file.Fd() < 0 || ::fstat(file.Fd(), &info) != 0) return {};
    const FileStamp stamp = StampOf(path, info);
    QImage image;
    if (Kept().Find(stamp, image)) return image;

    QFile device;
    if (!device.open(file.Fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    const BusyWhile busy(info.st_size >= BusyFromBytes);
    image = DecodeBitmap(device);
    if (!image.isNull()) Kept().Keep(stamp, image);
    return image;
}

int OpenBitmapForCopy(const std::string& path) {
    const int fd = OpenRegularFile(path);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size <= MaxBitmapFileBytes) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

void ForgetReadBitmaps() { Kept().Clear(); }
