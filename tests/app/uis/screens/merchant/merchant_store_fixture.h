#pragma once

#include "support/wait_or_fail.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

// The store management screens (wallet, payout settings, quotes, registration, identity
// documents, ads, drivers) against FakeBackend, as the merchant of "Baghdad Silk".
namespace merchantstore {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

struct StoreApp : MerchantApp
{
    using MerchantApp::MerchantApp;

    QTemporaryDir folder;

    // Starts the app, then pushes `route` and waits until the provider is idle.
    template<class S> S *open(const QString &route)
    {
        start();
        backend().clearRequests();
        harness.navigator().pushNamed(route);
        harness.settle();
        auto *screen = harness.currentPage<S>();
        if (!screen)
            return nullptr;
        testsupport::expectInTime(waitUntil([&] { return !merchant().isBusy(); }),
                                  "the merchant holder to settle");
        harness.settle();
        return screen;
    }

    QWidget *window() { return harness.window(); }
    template<class T = QWidget> T *part(const QString &name)
    {
        return testsupport::findChild<T>(window(), name);
    }
    QString text(const QString &name) { return testsupport::readText(part<QLabel>(name)->text()); }
    bool visible(const QString &name) { return shown(window(), name); }

    void type(const QString &field, const QString &value)
    {
        testsupport::typeText(part<AppTextField>(field)->editor(), value);
    }
    void press(const QString &name)
    {
        click(part(name));
        harness.settle();
    }

    // The message bar's text once it shows (empty when nothing shows).
    QString message()
    {
        if (!waitUntil([&] { return MessageBar::of(window()).isShowing(); }, std::chrono::milliseconds(1500)))
            return {};
        return MessageBar::of(window()).text();
    }
    bool messageIsError() { return MessageBar::of(window()).isError(); }

    // A picture file the fake file picker hands over next.
    QString queuePicture(const QString &name, QSize size = QSize(40, 30))
    {
        const QString path = folder.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        image.save(path);
        harness.channels().fileSelector.queuePath(path);
        return path;
    }
};

} // namespace merchantstore
