#pragma once

#include <QWidget>

class ElidedTextLabel;
class QToolButton;
class ToneIcon;

// A picked file waiting to be sent (an attachment, a document): a tinted row with a file
// or picture icon, the file's name cut with an ellipsis, and a close button ("Remove")
// that asks for it to be taken away. Only the name is shown, never the folder.
// Parts "pickedFileName", "pickedFileRemove".
//
//   _attachment = new PickedFileTile(this);
//   connect(_attachment, &PickedFileTile::removeRequested, this, [this] { _picked.reset(); markNeedsRebuild(); });
//   ...rebuild(): _attachment->setFile(_picked ? _picked->path : QString());   // empty hides it
class PickedFileTile : public QWidget
{
    Q_OBJECT

public:
    explicit PickedFileTile(QWidget *parent = nullptr);

    // A local path or a file name; only the name is shown. Empty hides the tile.
    void setFile(const QString &path);
    QString fileName() const;
    QToolButton *removeButton() const { return _remove; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _restyle();

    ToneIcon *_icon = nullptr;
    ElidedTextLabel *_name = nullptr;
    QToolButton *_remove = nullptr;
};
