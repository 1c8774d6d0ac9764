#pragma once

#include "classes/models/auth/address_model.h"

#include <exception>
#include <stdexcept>

// AuthProvider::saveAddress's failure when the address itself was saved but the
// address list could not be loaded again afterwards: the change is on the server
// (saving it again would make a second address), and the list held shows the saved
// address until the next load succeeds. `saved` is the address as the server keeps
// it; `cause` is the reload's failure.
class AddressListReloadError : public std::runtime_error
{
public:
    AddressListReloadError(AddressModel saved, std::exception_ptr cause)
        : std::runtime_error("the address was saved but the address list could not be reloaded")
        , saved(std::move(saved))
        , cause(std::move(cause))
    { }

    AddressModel saved;
    std::exception_ptr cause;
};
