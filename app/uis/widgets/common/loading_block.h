#pragma once

#include <QWidget>

// What a screen shows while its provider is busy and nothing is loaded yet: a box of the
// full width and the given height holding the three shimmering blocks, cut at the
// box's bottom. Object name "loadingBlock".
class LoadingBlock : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingBlock(int height = 220, QWidget *parent = nullptr);

    QWidget *list() const { return _list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_list = nullptr;
};
