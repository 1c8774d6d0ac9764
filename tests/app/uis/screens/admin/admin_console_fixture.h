#pragma once

#include "support_app/shell_start.h"
#include "toolkit/drop_down.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/admin/admin_fixture.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <functional>

namespace admintest {

// The console open on one of its sections, with what its tests look at.
struct Console : AdminApp
{
    using AdminApp::AdminApp;

    // Signed in with the console on `section` from the start (the shell made on that
    // section, as the workspace's route with a section makes it), its first load over.
    // `prepare` runs before the start: answers scripted for the section's first load.
    bool open(int section, const std::function<void()> &prepare = {})
    {
        if (prepare)
            prepare();
        startOn(section);
        return idle();
    }

    // Starts the application with the console's shell on `section` instead of the
    // dashboard: the shell is given its section before it builds.
    void startOn(int section)
    {
        testsupport::ShellStart<AdminShellScreen> choice(
            [section](AdminShellScreen &shell) { shell.selectSection(section); });
        start();
    }

    // The state of the page states named `prefix` + "States".
    PageStates::State state(const QString &prefix)
    {
        return testsupport::findChild<PageStates>(window(), prefix + u"States"_s)->state();
    }
    RecordList *list(const QString &name) { return find<RecordList>(name); }
    // The row widgets of a list in sight, top to bottom.
    QList<QWidget *> rows(const QString &listName)
    {
        RecordList *shown = list(listName);
        QList<QWidget *> found;
        for (int i = 0; i < shown->count(); ++i) {
            if (QWidget *row = shown->rowWidget(i))
                found.append(row);
        }
        return found;
    }
    static QString text(QWidget *root, const QString &name)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(root, name)->text());
    }
    // The sheet open now (the content of the bottom sheet), or nullptr.
    template<class T> T *sheet() { return window()->findChild<T *>(); }
    template<class T> bool sheetOpens()
    {
        return testsupport::waitUntil([&] { return sheet<T>() && sheet<T>()->isVisible(); })
            && (harness.settle(), true);
    }
    template<class T> bool sheetCloses()
    {
        return testsupport::waitUntil([&] { return !sheet<T>(); });
    }
    // Waits until a button can be pressed again (a failed action's rebuild has run).
    bool pressable(QAbstractButton *button)
    {
        const bool ready = testsupport::waitUntil([&] {
            auto *primary = qobject_cast<PrimaryButton *>(button);
            return button->isEnabled() && (!primary || !primary->isLoading());
        });
        harness.settle();
        return ready;
    }
    void type(QWidget *root, const QString &field, const QString &text)
    {
        testsupport::typeText(testsupport::findChild<AppTextField>(root, field)->editor(), text);
        harness.settle();
    }
    // Picks the item of a drop-down shown as `label`, as a choice in its list does.
    void choose(QWidget *root, const QString &dropDown, const QString &label)
    {
        auto *drop = testsupport::findChild<DropDown>(root, dropDown);
        QComboBox *box = drop->box();
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i) == label) {
                box->setCurrentIndex(i);
                box->activated(i);
                break;
            }
        }
        harness.settle();
    }
    static QStringList items(QWidget *root, const QString &dropDown)
    {
        QComboBox *box = testsupport::findChild<DropDown>(root, dropDown)->box();
        QStringList labels;
        for (int i = 0; i < box->count(); ++i)
            labels.append(box->itemText(i));
        return labels;
    }
    void segment(QWidget *root, const QString &control, const QString &value)
    {
        testsupport::click(testsupport::findChild<SegmentedControl>(root, control)->button(value));
        harness.settle();
    }
    QJsonObject lastBody(const QString &method, const QString &path)
    {
        const auto sent = backend().requests(method, path);
        return sent.isEmpty() ? QJsonObject() : sent.last().jsonObject();
    }
};

} // namespace admintest
