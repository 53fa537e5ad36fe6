// The update data ("ud") that any command result of a successful reply may carry: a "blobs" object
// is the complete set of the player's blobs (a registered blob it does not name is emptied), values
// under the keys of the settings' flags set the flags that accept their kind, and each "ud" goes to
// the game's listener with its command and whether a new session began since the last one.
//
// Outside input: results, "ud" and "blobs" values that are not objects, and flag values of a kind
// the flag does not accept, are passed over silently; a blob reports its own decoding failures.
#pragma once

#include "Nimbrel/Modules/BaseModule.h"

#include <string>

namespace Nimbrel
{
namespace Modules
{
class UpdateData : public BaseModule
{
public:
    explicit UpdateData(const Object* owner);
    ~UpdateData() override;

    void OnResponse(Utils::ResponseData* response) override;

private:
    // The session id when the previous "ud" was handled; empty before the first.
    std::string m_LastSid;
};
}
}
