#include "screenshot_png.h"

#include <QFile>
#include <png.h>

namespace testsupport {

namespace {

struct PngSink
{
    QFile *file = nullptr;
    bool failed = false;
};

void writeToSink(png_structp png, png_bytep data, png_size_t size)
{
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    if (!sink->failed
        && sink->file->write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        sink->failed = true;
}

void flushSink(png_structp) { }

// How a row of the image handed to libpng is laid out.
enum class RowLayout {
    Rgb, // R, G, B
    Rgba, // R, G, B, A
    BgrAndPadding, // B, G, R and a byte written as nothing: an opaque 32-bit image as it lies in memory
    Bgra, // B, G, R, A: a 32-bit image with straight alpha as it lies in memory
};

// Kept free of objects with destructors: libpng reports its own failures by a long jump
// back to the setjmp below.
bool encodePng(const QImage &rows, RowLayout layout, PngSink &sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, writeToSink, flushSink);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    const bool alpha = layout == RowLayout::Rgba || layout == RowLayout::Bgra;
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (layout == RowLayout::BgrAndPadding || layout == RowLayout::Bgra)
        png_set_bgr(png);
    if (layout == RowLayout::BgrAndPadding)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeScreenshotPng(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    // A window's grab is a 32-bit image, its pixels stored as 0xAARRGGBB: libpng reads
    // those rows where they lie, so no converted copy of the whole screen is made. Other
    // formats, and premultiplied alpha, are converted first.
    const bool alpha = image.hasAlphaChannel();
    RowLayout layout = alpha ? RowLayout::Rgba : RowLayout::Rgb;
    QImage rows = image;
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_RGB32)
        layout = RowLayout::BgrAndPadding;
    else if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_ARGB32)
        layout = RowLayout::Bgra;
    else
        rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    PngSink sink;
    sink.file = &file;
    return encodePng(rows, layout, sink) && !sink.failed && file.flush();
}

} // namespace testsupport
