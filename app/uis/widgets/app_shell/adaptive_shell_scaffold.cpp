#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"

#include "toolkit/focus_order.h"
#include "toolkit/glyphs.h"
#include "toolkit/navigator.h"
#include "toolkit/refresh_button.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/common_icons.h"
#include "utils/helpers/text_face.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int drawerMaxWidth = 304;
constexpr int bottomBarHeight = 74;
// A rail entry's height where the window has room, and the least it shrinks to before
// the rail scrolls (thirteen compact entries fit a window 720 pixels tall).
constexpr int railEntryHeight = 72;
constexpr int railEntryCompactHeight = 48;

// The face a navigation label is drawn in, and measured in: the widget's family list
// with the family first that has all the label's letters.
QFont navLabelFont(const QWidget *widget, const QString &label)
{
    QFont font = widget->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return textface::forText(font, label);
}

// One entry of the rail or the bottom bar: the icon over a pill that marks the
// selected one, the label below. Read out as a page tab named by its label.
class NavItem : public TapWidget
{
public:
    NavItem(const ShellDestination &destination, bool selected, std::function<void()> onTap, bool rail)
        : _destination(destination)
        , _selected(selected)
        , _onTap(std::move(onTap))
        , _rail(rail)
    {
        setAccessibleRole(QAccessible::PageTab);
        setVeilRadius(-1);
        setSelected(selected);
        setText(destination.label);
        setToolTip(destination.label);
        connect(this, &QAbstractButton::clicked, this, [this] { _tap(); });
        if (rail) {
            setMinimumHeight(railEntryCompactHeight);
            setMaximumHeight(railEntryHeight);
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        } else {
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            setFixedHeight(bottomBarHeight);
        }
    }

    bool isSelected() const { return _selected; }
    QSize sizeHint() const override
    {
        return _rail ? QSize(_railWidth(), railEntryHeight) : TapWidget::sizeHint();
    }
    // Wide enough for the whole label in the font the entry has now: the font it gets
    // once in the window (the language's own family) is not the one it was made with.
    QSize minimumSizeHint() const override
    {
        return _rail ? QSize(_railWidth(), railEntryCompactHeight) : TapWidget::minimumSizeHint();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        TapWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppPalette &p = AppPalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A rail entry squeezed below its usual height draws its pill and label closer.
        const bool compact = _rail && height() < railEntryHeight;
        const int pillHeight = compact ? 26 : 32;
        const int top = _rail ? (compact ? 1 : 6) : 12;
        const QRectF pill(width() / 2.0 - 28, top, 56, pillHeight);
        if (_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppPalette::current().selectedTint);
            painter.drawRoundedRect(pill, 16, 16);
        } else if (isHovered() || hasKeyboardFocus() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(p.text, isDown() ? 0.10 : 0.06));
            painter.drawRoundedRect(pill, 16, 16);
        }
        const QIcon &icon = _selected && !_destination.selectedIcon.isNull() ? _destination.selectedIcon
                                                                             : _destination.icon;
        // The navigation theme: icons muted in every state (the pill marks the
        // selection), the label gold when selected.
        const QColor ink = _selected ? p.gold : p.muted;
        if (!icon.isNull()) {
            const QPixmap glyph = commonicons::tinted(icon, 24, p.muted, devicePixelRatioF());
            painter.drawPixmap(QPointF(pill.center().x() - 12, pill.center().y() - 12), glyph);
        }
        const QFont font = navLabelFont(this, _destination.label);
        painter.setFont(font);
        painter.setPen(ink);
        const QRectF label(2, pill.bottom() + (compact ? 1 : 4), width() - 4, QFontMetrics(font).height());
        painter.drawText(
            label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(_destination.label, Qt::ElideRight, int(label.width())));
    }

private:
    int _railWidth() const
    {
        return qMax(72,
                    QFontMetrics(navLabelFont(this, _destination.label)).horizontalAdvance(_destination.label)
                        + 16);
    }
    void _tap()
    {
        const auto onTap = _onTap; // the frame may rebuild its entries in answer
        onTap();
    }

    ShellDestination _destination;
    bool _selected;
    std::function<void()> _onTap;
    bool _rail;
};

// One entry of the drawer: a pill-shaped row with the icon and the label; the selected
// one in gold on a faint gold background. Read out as a page tab named by its label.
class DrawerItem : public TapWidget
{
public:
    DrawerItem(const ShellDestination &destination, bool selected, std::function<void()> onTap)
        : _destination(destination)
        , _selected(selected)
        , _onTap(std::move(onTap))
    {
        setAccessibleRole(QAccessible::PageTab);
        setVeilRadius(-1);
        setSelected(selected);
        setText(destination.label);
        connect(this, &QAbstractButton::clicked, this, [this] { _tap(); });
        setFixedHeight(52);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppPalette &p = AppPalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = shape.height() / 2.0;
        if (_selected || isHovered() || hasKeyboardFocus() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(_selected ? withOpacity(p.gold, 0.10)
                                       : withOpacity(p.text, isDown() ? 0.10 : 0.05));
            painter.drawRoundedRect(shape, radius, radius);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QIcon &icon = _selected && !_destination.selectedIcon.isNull() ? _destination.selectedIcon
                                                                             : _destination.icon;
        const QRect iconBox(rtl ? width() - 16 - 24 : 16, (height() - 24) / 2, 24, 24);
        if (!icon.isNull())
            painter.drawPixmap(iconBox.topLeft(), commonicons::tinted(icon, 24, p.gold, devicePixelRatioF()));
        QFont font = AppTheme::textStyle(TextRole::bodyLarge).font;
        font.setFamilies(this->font().families());
        if (_selected)
            font.setWeight(QFont::Bold);
        font = textface::forText(font, _destination.label);
        painter.setFont(font);
        painter.setPen(_selected ? p.gold : p.text);
        const int textStart = 16 + 24 + 12;
        const QRect textBox(rtl ? 16 : textStart, 0, width() - textStart - 16, height());
        // The box is placed for the direction already: the side is absolute, or the
        // painter's right-to-left direction would turn it over again.
        painter.drawText(textBox,
                         int(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
                             | Qt::TextSingleLine,
                         QFontMetrics(font).elidedText(_destination.label, Qt::ElideRight, textBox.width()));
    }

private:
    void _tap()
    {
        const auto onTap = _onTap;
        onTap();
    }

    ShellDestination _destination;
    bool _selected;
    std::function<void()> _onTap;
};

// A plain filled panel in one of the palette's colours.
class Panel : public QWidget
{
public:
    explicit Panel(std::function<QColor()> color, QWidget *parent = nullptr)
        : QWidget(parent)
        , _color(std::move(color))
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _color()); }

private:
    std::function<QColor()> _color;
};

// The rail's column of entries: as wide as its entries, scrolling when even compact
// entries do not fit the window's height, the selected entry kept in view.
class RailScroll : public QScrollArea
{
public:
    explicit RailScroll(QWidget *content)
    {
        setObjectName(u"shellRailScroll"_s);
        // Tab goes to the entries; the column itself is no stop.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        setWidget(content);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return { _columnWidth(), 0 }; }
    QSize minimumSizeHint() const override { return { _columnWidth(), 0 }; }
    // The column's width is its entries': when they change (new labels, a new language,
    // the face a label gets once in the window), the column asks for its width again.
    // A scroll area is otherwise not told that what it holds has grown or shrunk.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    void keepInView(QWidget *entry)
    {
        _selected = entry;
        // Once the new entries are laid out.
        QTimer::singleShot(0, this, [this] { _showSelected(); });
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        updateGeometry(); // the scroll bar comes and goes with the height
        _showSelected();
    }

private:
    int _columnWidth() const
    {
        const QWidget *content = widget();
        if (!content)
            return 0;
        const QSize needed = content->minimumSizeHint();
        const bool scrolls = needed.height() > height();
        return needed.width()
            + (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0);
    }
    void _showSelected()
    {
        if (_selected)
            ensureWidgetVisible(_selected, 0, 12);
    }

    QPointer<QWidget> _selected;
};

QToolButton *shellIconButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(24, 24));
    button->setStyleSheet(u"QToolButton { border: none; border-radius: 20px; background: transparent; }"
                          "QToolButton:hover { background: %1; }"_s.arg(
                              withOpacity(AppPalette::current().text, 0.08).name(QColor::HexArgb)));
    return button;
}

void clearShellLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
}

} // namespace

AdaptiveShellScaffold::AdaptiveShellScaffold(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"adaptiveShellScaffold"_s);
    const auto page = [] { return AppPalette::current().background; };
    const auto surface = [] { return AppPalette::current().surface; };

    // Each part is made inside the one that holds it: a part made apart and moved into the
    // shell afterwards is styled again, with all it holds.
    // Wide: rail | divider | header over body.
    _wideFrame = new Panel(page, this);
    auto *wideRow = new QHBoxLayout(_wideFrame);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(0);
    _rail = new Panel(surface, _wideFrame);
    _rail->setObjectName(u"shellRail"_s);
    auto *railColumn = new QVBoxLayout(_rail);
    railColumn->setContentsMargins(0, 0, 0, 0);
    auto *railContent = new QWidget;
    _railItems = new QVBoxLayout(railContent);
    _railItems->setContentsMargins(4, 12, 4, 12);
    _railItems->setSpacing(4);
    _railScroll = new RailScroll(railContent);
    railColumn->addWidget(_railScroll);
    wideRow->addWidget(_rail);
    auto *divider = new Panel([] { return AppPalette::current().line; }, _wideFrame);
    divider->setObjectName(u"shellDivider"_s);
    divider->setFixedWidth(1);
    wideRow->addWidget(divider);
    auto *wideMainWidget = new QWidget(_wideFrame);
    _wideMain = new QVBoxLayout(wideMainWidget);
    _wideMain->setContentsMargins(0, 0, 0, 0);
    _wideMain->setSpacing(0);
    auto *header = new QWidget(wideMainWidget);
    _header = header;
    header->setObjectName(u"shellHeader"_s);
    _headerRow = new QHBoxLayout(header);
    _headerRow->setContentsMargins(24, 24, 24, 0);
    _headerRow->setSpacing(0);
    _back = shellIconButton(u"shellBack"_s, header);
    connect(_back, &QToolButton::clicked, this, &AdaptiveShellScaffold::_goBack);
    _back->setProperty("navigatesBack", true);
    _headerRow->addWidget(_back);
    _headerRow->addSpacing(12);
    _wideTitle = new servertext::CappedLabel(header);
    _wideTitle->setObjectName(u"shellTitle"_s);
    _wideTitle->setFont(AppTheme::textStyle(TextRole::headlineSmall).font);
    _wideTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _headerRow->addWidget(_wideTitle, 1);
    // The refresh button of the section shown, before the section's actions.
    _headerRow->addWidget(new RefreshButton(header));
    _wideMain->addWidget(header);
    wideRow->addWidget(wideMainWidget, 1);

    // Narrow: app bar over body over bottom bar.
    _narrowFrame = new Panel(page, this);
    _narrowMain = new QVBoxLayout(_narrowFrame);
    _narrowMain->setContentsMargins(0, 0, 0, 0);
    _narrowMain->setSpacing(0);
    auto *appBar = new QWidget(_narrowFrame);
    _appBar = appBar;
    appBar->setObjectName(u"shellAppBar"_s);
    appBar->setFixedHeight(64);
    _appBarRow = new QHBoxLayout(appBar);
    _appBarRow->setContentsMargins(8, 0, 8, 0);
    _appBarRow->setSpacing(8);
    _menu = shellIconButton(u"shellMenuButton"_s, appBar);
    connect(_menu, &QToolButton::clicked, this, &AdaptiveShellScaffold::openDrawer);
    _appBarRow->addWidget(_menu);
    _narrowBack = shellIconButton(u"shellBack"_s, appBar);
    connect(_narrowBack, &QToolButton::clicked, this, &AdaptiveShellScaffold::_goBack);
    _narrowBack->setProperty("navigatesBack", true);
    _appBarRow->addWidget(_narrowBack);
    _narrowTitle = new servertext::CappedLabel(appBar);
    _narrowTitle->setObjectName(u"shellTitle"_s);
    _narrowTitle->setFont(AppTheme::textStyle(TextRole::titleLarge).font);
    _narrowTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _appBarRow->addWidget(_narrowTitle, 1);
    _appBarRow->addWidget(new RefreshButton(appBar));
    _narrowMain->addWidget(appBar);
    _bottomBar = new Panel(surface);
    _bottomBar->setObjectName(u"shellBottomBar"_s);
    _bottomBar->setFixedHeight(bottomBarHeight);
    _bottomItems = new QHBoxLayout(_bottomBar);
    _bottomItems->setContentsMargins(0, 0, 0, 0);
    _bottomItems->setSpacing(0);

    // Drawer over a scrim; a click on the scrim closes it.
    _scrim = new QWidget(this);
    _scrim->setObjectName(u"shellDrawerScrim"_s);
    _scrim->setAttribute(Qt::WA_StyledBackground);
    _scrim->setStyleSheet(u"background: %1;"_s.arg(
        withOpacity(AppPalette::current().shadow, 138 / 255.0).name(QColor::HexArgb)));
    _scrim->installEventFilter(this);
    _scrim->hide();
    _drawer = new Panel(surface, this);
    _drawer->setObjectName(u"shellDrawer"_s);
    auto *drawerLayout = new QVBoxLayout(_drawer);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(_drawer);
    scroll->setObjectName(u"shellDrawerScroll"_s);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *drawerContent = new QWidget;
    drawerContent->setAutoFillBackground(false);
    _drawerItems = new QVBoxLayout(drawerContent);
    _drawerItems->setContentsMargins(0, 16, 0, 16);
    _drawerItems->setSpacing(0);
    scroll->setWidget(drawerContent);
    scroll->viewport()->setAutoFillBackground(false);
    drawerLayout->addWidget(scroll);
    _drawer->hide();

    _wideFrame->hide();
    _narrowFrame->hide();

    // Controls the content makes after the frame was arranged join the end of the
    // window's order (after the bottom bar); they are put back before Tab moves on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            _arrangeFocus();
    });
}

AdaptiveShellScaffold::~AdaptiveShellScaffold() = default;

void AdaptiveShellScaffold::setDestinations(const QList<ShellDestination> &destinations)
{
    _destinations = destinations;
    _selectedIndex = qBound(0, _selectedIndex, qMax(0, int(_destinations.size()) - 1));
    _applyLayout();
}

void AdaptiveShellScaffold::setSelectedIndex(int index)
{
    _selectedIndex = qBound(0, index, qMax(0, int(_destinations.size()) - 1));
    _rebuildSwitchers();
}

void AdaptiveShellScaffold::setOnDestinationSelected(std::function<void(int)> onSelected)
{
    _onSelected = std::move(onSelected);
}

void AdaptiveShellScaffold::setBody(QWidget *body, bool keepReplaced)
{
    if (_body == body)
        return;
    // The page left is hidden at once: its deletion waits for the event loop.
    if (_body) {
        _body->hide();
        if (keepReplaced) {
            _wideMain->removeWidget(_body);
            _narrowMain->removeWidget(_body);
        } else {
            _body->deleteLater();
        }
    }
    _body = body;
    _laidOut = false;
    _applyLayout();
}

void AdaptiveShellScaffold::setTitle(const QString &title)
{
    _title = servertext::line(title);
    _wideTitle->setText(_title);
    _narrowTitle->setText(_title);
}

void AdaptiveShellScaffold::setActions(const QList<QWidget *> &actions)
{
    for (const QPointer<QWidget> &action : std::as_const(_actions)) {
        if (action && !actions.contains(action.data()))
            action->deleteLater();
    }
    _actions.clear();
    for (QWidget *action : actions)
        _actions.append(action);
    _placeActions();
}

void AdaptiveShellScaffold::setDrawerFooterItems(const QList<QWidget *> &items)
{
    for (const QPointer<QWidget> &item : std::as_const(_footer)) {
        if (item && !items.contains(item.data()))
            item->deleteLater();
    }
    _footer.clear();
    for (QWidget *item : items) {
        item->setParent(_drawer);
        item->hide();
        _footer.append(item);
    }
    _rebuildSwitchers();
}

void AdaptiveShellScaffold::setFloatingActionButton(QWidget *button)
{
    if (_fab == button)
        return;
    if (_fab)
        _fab->deleteLater();
    _fab = button;
    if (_fab) {
        _fab->setParent(this);
        _fab->show();
    }
    _placeOverlays();
    _arrangeFocus();
}

bool AdaptiveShellScaffold::hasBackButton() const
{
    return _navigator && !_navigator->isOnFirstPage(this);
}

bool AdaptiveShellScaffold::isDrawerOpen() const
{
    return _drawer->isVisible();
}

void AdaptiveShellScaffold::openDrawer()
{
    if (!hasDrawer())
        return;
    _placeOverlays();
    _scrim->show();
    _scrim->raise();
    _drawer->show();
    _drawer->raise();
}

void AdaptiveShellScaffold::closeDrawer()
{
    _drawer->hide();
    _scrim->hide();
}

void AdaptiveShellScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= wideBreakpoint) != _wide || !_laidOut)
        _applyLayout();
    _wideFrame->setGeometry(rect());
    _narrowFrame->setGeometry(rect());
    _placeOverlays();
}

void AdaptiveShellScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Navigator *navigator = Navigator::find(this);
    if (navigator != _navigator) {
        if (_navigator)
            disconnect(_navigator, nullptr, this, nullptr);
        _navigator = navigator;
        if (_navigator)
            connect(_navigator, &Navigator::stackChanged, this, &AdaptiveShellScaffold::_updateBack);
    }
    _updateBack();
}

void AdaptiveShellScaffold::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        _updateBack();
        _placeOverlays();
    } else if (event->type() == QEvent::LanguageChange) {
        _updateBack();
    }
    QWidget::changeEvent(event);
}

bool AdaptiveShellScaffold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _scrim && event->type() == QEvent::MouseButtonRelease) {
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool AdaptiveShellScaffold::focusNextPrevChild(bool next)
{
    _arrangeFocus();
    return QWidget::focusNextPrevChild(next);
}

void AdaptiveShellScaffold::_arrangeFocus()
{
    // The reading order: the rail at the start edge before the page, the header above
    // the content; in the narrow layout the drawer (opened from the app bar) after the
    // app bar, the floating button over the content's end and the bottom bar below it.
    focusorder::arrange(this, { _rail, _header, _appBar, _drawer, _body, _fab, _bottomBar });
}

// The width the shell is laid out for. Before the shell has a size of its own, the
// window's: the shell fills the window it is in, and content built in the layout of a
// guessed width would be moved, and styled again whole, once the real width arrives.
int AdaptiveShellScaffold::_layoutWidth() const
{
    if (testAttribute(Qt::WA_Resized) || isWindow())
        return width();
    return window()->width();
}

void AdaptiveShellScaffold::_applyLayout()
{
    _wide = _layoutWidth() >= wideBreakpoint;
    _laidOut = true;
    if (_body) {
        // The content moves to the layout in force; the shell keeps its section.
        if (_wide)
            _wideMain->addWidget(_body, 1);
        else
            _narrowMain->insertWidget(1, _body, 1);
        _body->show();
    }
    if (_wide) {
        _narrowMain->removeWidget(_bottomBar);
        _bottomBar->setParent(_narrowFrame);
    } else {
        _narrowMain->addWidget(_bottomBar);
    }
    _wideFrame->setVisible(_wide);
    _narrowFrame->setVisible(!_wide);
    if (!hasDrawer())
        closeDrawer();
    _rebuildSwitchers();
    _placeActions();
    _updateBack();
    _placeOverlays();
    _arrangeFocus();
}

void AdaptiveShellScaffold::_rebuildSwitchers()
{
    // The switcher's entries are made anew: the one that has the focus hands it to its new
    // self, so that choosing a section keeps the focus on its entry.
    QString focusedEntry;
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (w->objectName().startsWith(u"shellDestination"_s))
            focusedEntry = w->objectName();
    }
    clearShellLayout(_railItems);
    clearShellLayout(_bottomItems);
    for (const QPointer<QWidget> &item : std::as_const(_footer)) {
        if (item) {
            _drawerItems->removeWidget(item);
            item->setParent(_drawer);
            item->hide();
        }
    }
    clearShellLayout(_drawerItems);

    const auto tapper = [this](int index, bool fromDrawer) {
        return [this, index, fromDrawer] {
            if (fromDrawer)
                closeDrawer();
            _select(index);
        };
    };
    QWidget *selectedRailEntry = nullptr;
    for (int i = 0; i < _destinations.size(); ++i) {
        const bool selected = i == _selectedIndex;
        const QString name = u"shellDestination%1"_s.arg(i);
        if (_wide) {
            auto *item = new NavItem(_destinations[i], selected, tapper(i, false), true);
            item->setObjectName(name);
            _railItems->addWidget(item);
            if (selected)
                selectedRailEntry = item;
        } else if (hasDrawer()) {
            auto *row = new QWidget;
            auto *margin = new QHBoxLayout(row);
            margin->setContentsMargins(12, 2, 12, 2);
            auto *item = new DrawerItem(_destinations[i], selected, tapper(i, true));
            item->setObjectName(name);
            margin->addWidget(item);
            _drawerItems->addWidget(row);
        } else {
            auto *item = new NavItem(_destinations[i], selected, tapper(i, false), false);
            item->setObjectName(name);
            _bottomItems->addWidget(item, 1);
        }
    }
    _railItems->addStretch(1);
    static_cast<RailScroll *>(_railScroll)->keepInView(selectedRailEntry);
    bool footerShown = false;
    if (hasDrawer()) {
        for (const QPointer<QWidget> &item : std::as_const(_footer)) {
            if (!item)
                continue;
            if (!footerShown)
                _drawerItems->addSpacing(12);
            footerShown = true;
            _drawerItems->addWidget(item);
            item->show();
        }
    }
    _drawerItems->addStretch(1);
    _bottomBar->setVisible(hasBottomBar());
    _menu->setVisible(hasDrawer());
    _arrangeFocus();
    if (!focusedEntry.isEmpty()) {
        for (QWidget *entry : findChildren<QWidget *>(focusedEntry)) {
            if (entry->isVisibleTo(this))
                entry->setFocus(Qt::OtherFocusReason);
        }
    }
}

void AdaptiveShellScaffold::_select(int index)
{
    if (_onSelected) {
        const auto onSelected = _onSelected;
        onSelected(index);
    }
}

void AdaptiveShellScaffold::_placeActions()
{
    QHBoxLayout *row = _wide ? _headerRow : _appBarRow;
    QHBoxLayout *other = _wide ? _appBarRow : _headerRow;
    for (const QPointer<QWidget> &action : std::as_const(_actions)) {
        if (!action)
            continue;
        other->removeWidget(action);
        row->removeWidget(action);
        row->addWidget(action, 0, Qt::AlignVCenter);
        action->show();
    }
    _arrangeFocus();
}

void AdaptiveShellScaffold::_updateBack()
{
    const bool back = hasBackButton();
    const QIcon icon = Glyphs::icon(Glyphs::Glyph::back, AppPalette::current().gold, 24, layoutDirection());
    _back->setIcon(icon);
    _narrowBack->setIcon(icon);
    _menu->setIcon(Glyphs::icon(Glyphs::Glyph::menu, AppPalette::current().gold, 24, layoutDirection()));
    // Icon-only buttons: named by their tooltips for assistive technology.
    const AppLocalizations texts = AppLocalizations::of(this);
    _back->setToolTip(texts.t(u"back"_s));
    _narrowBack->setToolTip(texts.t(u"back"_s));
    _back->setAccessibleName(texts.t(u"back"_s));
    _narrowBack->setAccessibleName(texts.t(u"back"_s));
    _menu->setToolTip(texts.t(u"open_menu"_s));
    _back->setVisible(back);
    // The header's 12 of space follows the back button only.
    if (QLayoutItem *gap = _headerRow->itemAt(1); gap && gap->spacerItem())
        gap->spacerItem()->changeSize(back ? 12 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    _headerRow->invalidate();
    // A drawer's menu button takes the back button's place in the app bar.
    _narrowBack->setVisible(back && !hasDrawer());
    // A title without a button before it keeps 16 from the start edge.
    _appBarRow->setContentsMargins(back || hasDrawer() ? 8 : 16, 0, 8, 0);
}

void AdaptiveShellScaffold::_placeOverlays()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int drawerWidth = qMin(drawerMaxWidth, int(width() * 0.85));
    _scrim->setGeometry(rect());
    _drawer->setGeometry(rtl ? width() - drawerWidth : 0, 0, drawerWidth, height());
    if (_fab) {
        const QSize size = _fab->sizeHint().expandedTo(_fab->minimumSize());
        const int bottom = height() - 16 - (hasBottomBar() ? bottomBarHeight : 0);
        const int x = rtl ? 16 : width() - 16 - size.width();
        _fab->setGeometry(x, bottom - size.height(), size.width(), size.height());
        _fab->raise();
    }
    if (_drawer->isVisible()) {
        _scrim->raise();
        _drawer->raise();
    }
}

void AdaptiveShellScaffold::_goBack()
{
    if (_navigator && _navigator->canPop())
        _navigator->pop();
}
