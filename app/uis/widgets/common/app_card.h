#pragma once

#include <QColor>
#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

// A rounded surface with a thin border around one content widget. Its colours default
// to the surface and line colours of the look in force when it is made. With a tap
// action the whole card reacts to the pointer and calls the action on a click; without
// one it does not react. Shape and colour changes animate over 200 ms.
// Object name "appCard" unless the screen gives another.
class AppCard : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QMargins padding { 16, 16, 16, 16 };
        std::optional<QColor> background; // none: #161614 / white
        std::function<void()> onTap; // none: not interactive
        int radius = 24;
        std::optional<QColor> borderColor; // none: #2A2418 / #CBD5E1
    };

    explicit AppCard(QWidget *content = nullptr, QWidget *parent = nullptr);
    AppCard(QWidget *content, Options options, QWidget *parent = nullptr);

    // Replaces the content; the card owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }

    void setBackground(const QColor &color);
    void setBorderColor(const QColor &color);
    void setRadius(int radius);
    void setOnTap(std::function<void()> onTap);

    QColor background() const { return _background; }
    QColor borderColor() const { return _border; }
    int radius() const { return _radius; }
    bool isInteractive() const { return bool(_onTap); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _animateTo(const QColor &background, const QColor &border, int radius);
    void _updateMask();
    void _updateInteraction();

    QVBoxLayout *_layout = nullptr;
    QWidget *_content = nullptr;
    QMargins _padding;
    std::function<void()> _onTap;
    QColor _background, _border;
    // True while the colour is the theme's own (not set by the owner): a theme change
    // then takes the new theme's colour.
    bool _themeBackground = true;
    bool _themeBorder = true;
    qreal _radius = 24;
    QColor _fromBackground, _fromBorder, _toBackground, _toBorder;
    qreal _fromRadius = 24, _toRadius = 24;
    QVariantAnimation _animation;
    bool _hovered = false;
    bool _pressed = false;
};
