#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QDateTime>
#include <optional>

class AppBar;
class AppCard;
class AppTextField;
class GuardedAction;
class Pill;
class PrimaryButton;
class QLabel;
class QVBoxLayout;
class SegmentedControl;
enum class TextRole;

// The signed-in user's application to become a driver: as a platform driver (the
// administration decides) or linked to a merchant (the merchant reviews first). Shows
// the state of the application the user already has, and fills the form from it once,
// after the first load; later changes update the state but never what the user typed.
class DriverApplicationScreen : public Screen
{
    Q_OBJECT

public:
    explicit DriverApplicationScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    struct DetailLine
    {
        QWidget *row = nullptr;
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };

    QCoro::Task<> _load();
    // A time as this screen prints it, in local time and US English whatever the
    // interface speaks; "not_available" without one.
    QString _formatDate(const std::optional<QDateTime> &time) const;
    void _applyInitialValues();
    QCoro::Task<> _submit();
    void _showMessage(const QString &text, bool error);
    // Shows the line with its value; hides it when the trimmed value is empty.
    void _detailLine(DetailLine &line, const QString &label, const QString &value);
    void _decisionChip(Pill *chip, const QString &label, const QString &code);
    QLabel *_text(TextRole role, const QString &name, QWidget *parent);
    QLabel *_muted(TextRole role, const QString &name, QWidget *parent);
    AppCard *_card(QVBoxLayout *page, QWidget *content, const QString &name);
    void _buildIntro(QVBoxLayout *page);
    void _buildStatusCard(QVBoxLayout *page);
    void _buildDetailLine(DetailLine &line, const QString &name, QWidget *content, QVBoxLayout *layout);
    void _buildForm(QVBoxLayout *page);

    QString _approvalPath = QStringLiteral("platform");
    bool _initialValuesApplied = false;
    QString _pathLabelsLocale;

    AppBar *_appBar = nullptr;
    QList<AppCard *> _cards;
    QList<QLabel *> _texts;
    QList<QLabel *> _mutedTexts;
    QLabel *_introTitle = nullptr;
    QLabel *_introBody = nullptr;

    AppCard *_statusCard = nullptr;
    QLabel *_statusHeading = nullptr;
    Pill *_statusChip = nullptr;
    Pill *_merchantDecision = nullptr;
    Pill *_adminDecision = nullptr;
    DetailLine _pathLine, _submittedLine, _reviewedLine, _adminNoteLine, _merchantNoteLine, _merchantLine;

    QLabel *_formTitle = nullptr;
    QLabel *_phoneLine = nullptr;
    AppTextField *_fullName = nullptr;
    AppTextField *_vehicleType = nullptr;
    AppTextField *_city = nullptr;
    AppTextField *_serviceArea = nullptr;
    AppTextField *_nationalId = nullptr;
    AppTextField *_licenseNumber = nullptr;
    AppTextField *_plateNumber = nullptr;
    AppTextField *_experienceNotes = nullptr;
    QLabel *_pathHeading = nullptr;
    SegmentedControl *_path = nullptr;
    QLabel *_pathHelp = nullptr;
    AppTextField *_merchantName = nullptr;
    AppTextField *_merchantPhone = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_submitting = nullptr;
};
