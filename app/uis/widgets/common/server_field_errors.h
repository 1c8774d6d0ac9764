#pragma once

#include <QString>
#include <exception>
#include <initializer_list>
#include <utility>

class AppTextField;

// A form's fields by the names the server gives them ("full_name", "email").
using ServerFieldBinding = std::pair<QString, AppTextField *>;

// Puts the field errors of a refused request (an ApiException's) under the form's fields
// that they name, each field's messages joined; leaves a field the server said nothing
// about as it is. Gives whether any field got a message: the form then shows the
// server's words where they apply, not only in the message bar.
//
//     } catch (const std::exception &error) {
//         showServerFieldErrors(error, { { u"full_name"_s, _fullName }, { u"email"_s, _email } });
//         showMessage(errorText(error), { .error = true });
//     }
bool showServerFieldErrors(const std::exception &error, std::initializer_list<ServerFieldBinding> fields);
