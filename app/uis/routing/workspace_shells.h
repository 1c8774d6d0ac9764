#pragma once

class QWidget;

// The first screen of each workspace, as the root router shows it. A workspace that is
// not part of the program yet gives its stand-in (ShellStandInScreen).
namespace WorkspaceShells {

// The customer's tabbed shell on `tab` (the shell clamps it); also the guest's.
QWidget *customerShell(int tab, bool guest);
QWidget *merchantShell();
QWidget *orderCompanyShell();
QWidget *driverShell();
// The administrator's shell on `section` (the shell clamps it).
QWidget *adminShell(int section);

} // namespace WorkspaceShells
