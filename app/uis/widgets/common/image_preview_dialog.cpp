/*
 * Builds a picture viewer with its loading and failure views, lays a close button over it, opens
 * the two in a dialog and waits for that dialog's result. All the building happens before the
 * wait, so `context` has to be alive only until the dialog is open and is not touched once the
 * coroutine resumes.
 */
#include "uis/widgets/common/image_preview_dialog.h"

#include "toolkit/dialog.h"
#include "toolkit/image_viewer.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/progress_spinner.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace imagepreviewdialog {

QCoro::Task<> show(QWidget *context, QString address)
{
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *viewer = new ImageViewer(content);
    viewer->setObjectName(u"imagePreviewViewer"_s);
    viewer->setCornerRadius(16);
    viewer->setMinimumSize(240, 300);

    auto *loading = new AppCard(new ProgressSpinner, { .radius = 16 });
    loading->setFixedHeight(300);
    viewer->setPlaceholder(loading);

    auto *failedContent = new QWidget;
    auto *failedColumn = new QVBoxLayout(failedContent);
    failedColumn->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(new ToneIcon(u"broken_image"_s, Tone::danger, 48, failedContent), 0,
                            Qt::AlignCenter);
    QLabel *failedText = themedlabel::create(TextRole::titleSmall, u"imagePreviewFailedText"_s, failedContent,
                                             Tone::text, QFont::Bold);
    // The texts are looked up from `context`, because `content` has no parent yet and so no place
    // in the page to look from.
    failedText->setText(AppLocalizations::of(context).t(u"connection_failed"_s));
    failedColumn->addWidget(failedText, 0, Qt::AlignCenter);
    auto *failed = new AppCard(failedContent, { .radius = 16 });
    failed->setObjectName(u"imagePreviewFailed"_s);
    failed->setFixedHeight(200);
    viewer->setFailureView(failed);
    // Set after the placeholder and the failure view, so that both are in place before there is
    // anything to load.
    viewer->setUrl(QUrl(address));
    grid->addWidget(viewer, 0, 0);

    auto *close = new QToolButton(content);
    close->setObjectName(u"imagePreviewClose"_s);
    close->setAutoRaise(true);
    close->setIconSize({ 22, 22 });
    close->setIcon(appicons::icon(u"close"_s, toneColor(Tone::text)));
    close->setAccessibleName(AppLocalizations::of(context).t(u"close"_s));
    // In the same grid cell as the viewer: the button was made later, so it lies above the
    // picture, and AlignTrailing moves it to the left corner in a right-to-left layout.
    grid->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignTrailing);
    grid->setContentsMargins(0, 0, 0, 0);

    Dialog::Options options;
    options.inset = 16;
    options.padding = 0;
    options.fill = true;
    options.transparent = true;
    options.objectName = u"imagePreview"_s;
    Dialog *dialog = Dialog::open(context, content, options);
    // With the dialog as the connection's context object, the connection ends with the dialog and
    // the captured pointer is not used after it.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->dismiss(); });
    // The value is dropped; the wait only holds the task open until the dialog has a result.
    co_await PendingResult::awaitAs<bool>(dialog->result());
}

} // namespace imagepreviewdialog
