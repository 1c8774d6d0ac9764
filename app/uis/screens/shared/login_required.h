#pragma once

#include <QCoroTask>

class QWidget;

// What an action that needs an account does for a guest: asks "login_required" with
// "login_required_message"; "login_now" leaves guest mode and returns the application to
// its first page, where the sign-in shows; "cancel" or a dismissal changes nothing.
// Dialog "loginRequiredDialog".
QCoro::Task<> requireLogin(QWidget *context);
