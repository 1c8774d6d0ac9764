#pragma once

#include "classes/models/cms/cms_settings.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class CmsRepository;
class LocalStorageService;

// The content settings the customer home page shows and the administration edits. The
// device keeps a copy of the last settings, shown at once at the next start while the
// server is asked (without authentication, so guests see them too). No busy flag; only
// the editor's reload keeps its failure: offline, the copy (or the empty default) simply
// stays.
class CmsProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    // The root view starts initialize() at once.
    CmsProvider(LocalStorageService &localStorage, CmsRepository &repository, QObject *parent = nullptr);

    const CmsSettings &settings() const { return _settings; }

    // Shows the device's copy (notifying when there is one), then the server's settings,
    // which replace the copy. A failure of the server step is swallowed. Always notifies
    // at the end.
    QCoro::Task<> initialize();
    // Asks the server for the settings now and adopts them (an editor starts from what is
    // stored, which another administrator may have changed since start-up). A failure
    // changes nothing and is kept in reloadError() (cleared when a reload starts), with a
    // notification; it is not raised.
    QCoro::Task<> reload();
    const std::optional<QString> &reloadError() const { return _reloadError; }
    // Saves the settings on the server and shows what the server answered (not what was
    // sent), then keeps it as the device's copy. A refusal is raised and changes nothing.
    QCoro::Task<> update(CmsSettings settings);

private:
    LocalStorageService &_localStorage;
    CmsRepository &_repository;
    CmsSettings _settings;
    std::optional<QString> _reloadError;
};
