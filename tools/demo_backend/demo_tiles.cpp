// The demo backend's street-map-like raster tiles (see demo_tiles.h).

#include "demo_tiles.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>

namespace demo {

namespace {

constexpr double tilesPi = 3.14159265358979323846;
constexpr int demoTileSize = 256;

// The world pixel of a point at a zoom level (Web Mercator).
QPointF worldPixel(double latitude, double longitude, int zoom)
{
    // The world is one square of 256 pixels at zoom 0 and doubles per level, so it is 2048 wide at
    // zoom 3. Latitude 0, longitude 0 then falls on (1024, 1024), and y grows southwards.
    const double size = demoTileSize * std::exp2(zoom);
    const double lat = latitude * tilesPi / 180.0;
    return { (longitude + 180.0) / 360.0 * size,
             (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / tilesPi) / 2.0 * size };
}

// The inverse of the y part of worldPixel(). The top edge, worldY 0, gives about 85.05 degrees,
// and the middle of the world gives 0.
double latitudeOf(double worldY, int zoom)
{
    const double size = demoTileSize * std::exp2(zoom);
    const double n = tilesPi - 2.0 * tilesPi * worldY / size;
    return 180.0 / tilesPi * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
}

double longitudeOf(double worldX, int zoom)
{
    return worldX / (demoTileSize * std::exp2(zoom)) * 360.0 - 180.0;
}

// Mixes a cell's two indexes into a repeatable number, so every tile that touches a cell gives it
// the same colour. The arithmetic is unsigned, so overflow and negative indexes wrap in a defined
// way.
quint32 cellHash(qint64 a, qint64 b)
{
    quint64 h = quint64(a) * 0x9E3779B97F4A7C15ULL ^ (quint64(b) + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return quint32(h);
}

// Streets on a grid of the given spacing in degrees, drawn where they cross the tile.
void drawStreetGrid(QPainter &painter, int z, int x, int y, double spacing, double width,
                    const QColor &casing, const QColor &fill)
{
    const double west = longitudeOf(x * demoTileSize, z);
    const double east = longitudeOf((x + 1) * demoTileSize, z);
    const double north = latitudeOf(y * demoTileSize, z);
    const double south = latitudeOf((y + 1) * demoTileSize, z);
    const QPointF origin(x * demoTileSize, y * demoTileSize);
    // All casings are drawn before any fill, which keeps crossings open instead of cutting them
    // with an outline. A width of 4 gets a casing of 6, one pixel on each side.
    for (int pass = 0; pass < 2; ++pass) {
        painter.setPen(
            QPen(pass == 0 ? casing : fill, pass == 0 ? width + 2 : width, Qt::SolidLine, Qt::FlatCap));
        // Starting at a multiple of the spacing makes neighbouring tiles draw the same lines. The
        // extra step past the east edge catches a wide line whose centre lies just outside the
        // tile.
        for (double lon = std::floor(west / spacing) * spacing; lon <= east + spacing; lon += spacing) {
            const double px = worldPixel(0, lon, z).x() - origin.x();
            painter.drawLine(QPointF(px, -2), QPointF(px, demoTileSize + 2));
        }
        for (double lat = std::floor(south / spacing) * spacing; lat <= north + spacing; lat += spacing) {
            const double py = worldPixel(lat, 0, z).y() - origin.y();
            painter.drawLine(QPointF(-2, py), QPointF(demoTileSize + 2, py));
        }
    }
}

} // namespace

QByteArray demoTilePng(const QString &rest)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch match = shape.match(rest);
    if (!match.hasMatch())
        return {};
    const int z = match.captured(1).toInt();
    const int x = match.captured(2).toInt();
    const int y = match.captured(3).toInt();
    // Testing the zoom first keeps the shifts in range, as the pattern admits zooms up to 99. It
    // also keeps x * 256 within an int: at zoom 19 the world is 2^27 pixels wide.
    if (z > 19 || x >= (1 << z) || y >= (1 << z))
        return {};

    QImage image(demoTileSize, demoTileSize, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin(x * demoTileSize, y * demoTileSize);

    // Blocks: parks and built-up land, by cell of a fine grid.
    if (z >= 12) {
        const double cell = 0.01;
        const double west = longitudeOf(origin.x(), z);
        const double east = longitudeOf(origin.x() + demoTileSize, z);
        const double north = latitudeOf(origin.y(), z);
        const double south = latitudeOf(origin.y() + demoTileSize, z);
        for (double lon = std::floor(west / cell) * cell; lon < east; lon += cell) {
            for (double lat = std::floor(south / cell) * cell; lat < north; lat += cell) {
                // Repeated adding leaves small errors in lon and lat, so the quotient is rounded:
                // 4438.9999 must still count as cell 4439 in every tile.
                const quint32 h
                    = cellHash(qint64(std::llround(lon / cell)), qint64(std::llround(lat / cell)));
                if (h % 7 == 0 || h % 7 == 3) {
                    // Latitude grows northwards while y grows down, so the cell's top left corner
                    // uses lat + cell.
                    const QPointF a = worldPixel(lat + cell, lon, z) - origin;
                    const QPointF b = worldPixel(lat, lon + cell, z) - origin;
                    painter.fillRect(QRectF(a, b),
                                     h % 7 == 0 ? QColor(0xCD, 0xEB, 0xB0) : QColor(0xE0, 0xDF, 0xDF));
                }
            }
        }
    }

    // The river: a winding band through Baghdad and on to the south-east.
    {
        QPainterPath river;
        bool first = true;
        // Each tile traces the whole river in its own coordinates, and the painter clips what
        // falls outside. That is what makes the band meet at tile edges.
        for (double lat = 37.5; lat >= 29.5; lat -= 0.002) {
            const double lon = 44.39 + (lat - 33.3) * -0.85 + 0.025 * std::sin(lat * 55.0);
            const QPointF p = worldPixel(lat, lon, z) - origin;
            if (first)
                river.moveTo(p);
            else
                river.lineTo(p);
            first = false;
        }
        // The band is 0.0035 degrees of longitude wide, about 10 pixels at zoom 12, and is held at
        // 2 pixels where it would get thinner, as at zoom 8.
        const double width = std::max(2.0, 0.0035 * demoTileSize * std::exp2(z) / 360.0);
        painter.setPen(QPen(QColor(0xAA, 0xD3, 0xDF), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(river);
    }

    // Finer grids go first so that the larger roads cover them at crossings.
    if (z >= 15)
        drawStreetGrid(painter, z, x, y, 0.002, 4, QColor(0xD6, 0xD2, 0xCB), Qt::white);
    if (z >= 12)
        drawStreetGrid(painter, z, x, y, 0.01, z >= 15 ? 8 : 3, QColor(0xD9, 0xB8, 0x7A),
                       QColor(0xF7, 0xFA, 0xBF));
    if (z >= 8)
        drawStreetGrid(painter, z, x, y, 0.1, z >= 12 ? 10 : 3, QColor(0xC0, 0x88, 0x5A),
                       QColor(0xFC, 0xD6, 0xA4));
    // Painting has to end before the image is saved.
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace demo
