#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// A text field that offers matching options in a floating list under it, inside the
// window. The matches are recomputed on every change of the text: with an empty text
// the first options of the list, otherwise the first options whose search text
// contains the typed text, both without regard to case (at most eight by default).
// Choosing a row selects its option and puts its label in the field; typing anything
// that no longer reads as the selected option's label clears the selection.
// Up and Down move through the rows, Enter chooses, Escape closes the list.
// Parts: "autocompleteEdit", "autocompletePopup", rows "autocompleteRow_" + index.
class AutocompleteField : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QString id = {};
        QString label = {};
        QString detail = {};
        QString searchText = {}; // what typing is matched against; the label when empty
        QVariant data = {};
    };
    using RowBuilder = std::function<QWidget *(const Option &option)>;

    explicit AutocompleteField(QWidget *parent = nullptr);
    ~AutocompleteField() override;

    QLineEdit *lineEdit() const { return _edit; }
    void setOptions(const QList<Option> &options);
    void setSelected(const std::optional<Option> &option);
    std::optional<Option> selected() const { return _selected; }
    void setMaxMatches(int count);
    void setRowBuilder(RowBuilder builder);
    void setPopupMaximumSize(const QSize &size);

    QList<Option> matches() const { return _matches; }
    bool isPopupVisible() const;
    // Chooses the match at `index` as a click on its row would.
    void choose(int index);

Q_SIGNALS:
    // The user chose an option or typing cleared the selection; read selected().
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _edited(const QString &text);
    void _updateMatches();
    void _showPopup();
    void _hidePopup();
    void _placePopup();
    void _highlight(int index);

    QLineEdit *_edit = nullptr;
    QPointer<QWidget> _popup;
    QScrollArea *_scroll = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<Option> _options;
    QStringList _haystacks; // each option's search text in lower case
    QList<Option> _matches;
    std::optional<Option> _selected;
    RowBuilder _rowBuilder;
    int _maxMatches = 8;
    int _highlighted = -1;
    QSize _popupMaximum { 560, 320 };
};
