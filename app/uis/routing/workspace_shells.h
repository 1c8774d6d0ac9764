#pragma once

class QWidget;

// The first screen of each workspace, made in this one place for the root router and
// for the shell routes of the route table.
namespace workspaceshells {

// The customer's tabbed shell on `tab` (the shell clamps it); also the guest's.
QWidget *customerShell(int tab, bool guest);
QWidget *merchantShell();
QWidget *orderCompanyShell();
QWidget *driverShell();
// The administrator's shell on `section` (the shell clamps it).
QWidget *adminShell(int section);

} // namespace workspaceshells
