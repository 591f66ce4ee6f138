#pragma once
// The desktop forms of the outside services: what a player on this machine
// gets, which is what the game is built to meet on a platform without them.
//
// - No helper classes: FindClass throws, there is no activity or context.
// - Platform Other; reachability as the desktop network says; no
//   advertising id (the request is refused).
// - The dependency check completes with no result.
// - Analytics goes nowhere (there is no remote account).
// - Messaging answers every call with a failure and raises no events.
// - Remote configuration holds the defaults it is given; a fetch fails with
//   an error, so what the game reads are its own defaults.
// - Attribution events go nowhere; the social service is never
//   initialised (its initialisation fails).
// - Files are picked with the desktop's file dialog or dropped onto the
//   window (DesktopFilePicker.h).
// - No ad network, no engine analytics and no games service
//   (DesktopAdsAndGames.h).
#include "platform/services/Services.h"

#include <string>

namespace Platform
{

struct DesktopIdentity
{
    std::string applicationIdentifier = "com.tempotrail.game";
    std::string productName = "Tempo Trail";
};

ServiceSet DesktopServices(const DesktopIdentity& identity = {});

} // namespace Platform
