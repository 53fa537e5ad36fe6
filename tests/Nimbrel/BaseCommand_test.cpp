#include "support/ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Nimbrel::Commands::BaseCommand;
using nlohmann::json;

namespace
{
class BuildingCommand : public BaseCommand
{
public:
    explicit BuildingCommand(const Object* owner) : BaseCommand(owner, "built", 0, 0) {}
    json* BuildData() override
    {
        ++builds;
        Payload() = {{"own", builds}};
        return &Payload();
    }
    int builds = 0;
};

class BaseCommandTest : public TestSupport::ClientFixture
{
protected:
    json Payloads()
    {
        json all = json::array();
        for (auto* builder : Client().GetRequestBuildersHolder().GetBuilders(true))
            for (const json& payload : builder->GetRequestData().GetPayloads())
                all.push_back(payload);
        return all;
    }
};

TEST_F(BaseCommandTest, SendFormsPassDataOnlyWhenItIsAnObject)
{
    BuildingCommand command(&Client());
    int listener = 0;
    command.Send(json{{"given", 1}}, &listener, false);
    EXPECT_EQ(command.builds, 0);
    command.Send(json::array({1, 2}), false);
    command.Send(&listener, false);
    command.Send(false);
    // The command allows no duplicates: the last send is the one in the batch.
    EXPECT_EQ(command.builds, 3);
    EXPECT_EQ(Payloads(), json::array({json{{"own", 3}}}));
    auto builders = Client().GetRequestBuildersHolder().GetBuilders(true);
    ASSERT_EQ(builders.size(), 1u);
    EXPECT_EQ(builders[0]->GetRequestData().GetUserData(), (std::vector<void*>{nullptr}));
}

TEST_F(BaseCommandTest, APlainCommandSentWithoutDataCarriesAnEmptyObject)
{
    BaseCommand plain(&Client(), "ads-ss", 0);
    plain.Send(false);
    plain.Send(json(), true);
    EXPECT_EQ(Payloads(), json::array({json::object(), json::object()}));
}
}
