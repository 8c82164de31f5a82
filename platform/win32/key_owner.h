// Who a key's owner is, as the lock's rules tell owners apart: the administrators, one administrator, anyone else.
#pragma once
#include <windows.h>

#include "platform/registry.h"

namespace win {

// The Administrators group; SYSTEM.
bool IsAdministratorsGroup(PSID sid);
bool IsSystem(PSID sid);

// kOwnedByAdministrators for the Administrators group and SYSTEM. kOwnedByAnAdministrator for an
// owner the running administrator's token could itself have given a key (its user, or a group it
// holds with the right to own: nobody else can make such an owner without a privilege that already
// gives every key), and for a user account of the Administrators group, a member through a domain's
// group too (Windows XP gives what an administrator creates to that account). Anything else, and
// an owner that can't be told, is kOwnedByOther.
reg::KeyOwner KeyOwnerOf(PSID owner);

}  // namespace win
