#include "demo_images.h"
#include "demo_server.h"
#include "routes.h"

#include <QJsonArray>

namespace demo {

namespace {

// A product's promotional video stands in as a page that plays its pictures one after
// another, as a browser shows it without any player.
QByteArray promoPage(const QJsonObject &product)
{
    QString frames;
    const QJsonArray images = product.value(QStringLiteral("images")).toArray();
    // At least 1, so that a product without pictures does not get an animation lasting 0 seconds.
    const qsizetype count = std::max<qsizetype>(1, images.size());
    // Each picture starts three seconds after the one before. Four pictures start at 0, 3, 6 and 9
    // seconds of a 12-second round.
    for (qsizetype i = 0; i < images.size(); ++i)
        frames += QStringLiteral("<img src=\"%1\" style=\"animation-delay:%2s\">")
                      .arg(images.at(i).toObject().value(QStringLiteral("image")).toString().toHtmlEscaped())
                      .arg(i * 3);
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                          "body{margin:0;background:#111;color:#eee;font-family:sans-serif;text-align:center}"
                          ".stage{position:relative;width:480px;height:480px;margin:2em auto}"
                          ".stage img{position:absolute;left:0;top:0;width:480px;height:480px;opacity:0;"
                          "animation:show %2s infinite}"
                          "@keyframes show{0%{opacity:0}8%{opacity:1}30%{opacity:1}38%{opacity:0}}"
                          "</style></head><body><h1>%1</h1><div class=\"stage\">%3</div></body></html>")
        .arg(product.value(QStringLiteral("title_en")).toString().toHtmlEscaped())
        .arg(count * 3)
        .arg(frames)
        .toUtf8();
}

} // namespace

void registerMediaRoutes(DemoServer &server)
{
    // Product, store, category and campaign pictures: "/media/generated/<kind>/<key>.png".
    server.setMediaMaker(QStringLiteral("/media/generated/"), generatedPng);
    for (const QJsonObject &product : server.store().all(QStringLiteral("products"))) {
        const QString video = product.value(QStringLiteral("promo_video")).toString();
        if (video.startsWith(QLatin1String("/media/demo-videos/")))
            server.putMedia(video, promoPage(product), "text/html; charset=utf-8");
    }
}

} // namespace demo
