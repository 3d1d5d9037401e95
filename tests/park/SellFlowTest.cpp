/*
 * Tests selling a park object from the popup to the sale: OnSell publishes a popup over the
 * message bus, its yes button removes the object into the warehouse, and the sale then takes one
 * item from the stack that received it. The fakes write into one shared journal, so comparing it
 * checks the order of the steps and not merely that they happened. Most tests use a Decoration
 * whose removal calls back immediately; the last one uses the provider's built-in removal, which
 * needs a frame loop to finish.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "park/PlacementFakes.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/Command.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using namespace fakes;

// What happened, in order, across the removal, the sale and the popup.
using Journal = std::vector<std::string>;

// A removal that puts the object into the stack and calls back with the object's cell, as the
// kind's removal command does at the end of its frame.
class Removal : public server::Command<Removal> {
public:
    Removal(Journal& journal, Stack& stack, world::Cell cell,
            ParkObjectDataProvider::RemovalCallback callback)
        : _journal(journal), _stack(stack), _cell(cell), _callback(std::move(callback)) {}
    std::string CommandName() const override { return "removeDecoration"; }
    template <class V> void Visit(V&) {}

protected:
    // The count is raised before the callback, because the callback starts the sale and that sale
    // must find the item in the stack. The callback may be empty, in which case the object is only
    // put back.
    void ExecuteCommand() override {
        _journal.push_back("removeDecoration");
        ++_stack.count;
        if (_callback) {
            _callback(_stack, _cell);
        }
    }

private:
    Journal& _journal;
    Stack& _stack;
    world::Cell _cell;
    ParkObjectDataProvider::RemovalCallback _callback;
};

// Replaces just the removal command, so the popup and the sale logic under test are still those of
// ParkObjectDataProvider.
class Decoration : public ParkObjectDataProvider {
public:
    Decoration(VOParkObjectTemplate& t, VOParkObject& d, Journal& journal, Stack& stack)
        : ParkObjectDataProvider(t, d, world::GameEntityTypes::DECORATIONS(), {"createDecoration", "", ""}),
          _journal(journal), _stack(stack) {}
    std::shared_ptr<server::AbstractCommand> RemoveEntityCommand(RemovalCallback callback,
                                                                 std::optional<std::string>) override {
        // The cell is read from the record when the command is created, so it is known even once
        // the object is gone.
        return std::make_shared<Removal>(_journal, _stack, world::Cell::GetCell(Data().CellX, Data().CellY),
                                         std::move(callback));
    }

private:
    Journal& _journal;
    Stack& _stack;
};

class Sale : public IParkObjectSale {
public:
    explicit Sale(Journal& journal) : _journal(journal) {}
    // Knows a single template id; any other gives null, which is how a test gets an object without
    // a product.
    const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId) const override {
        return templateId == "deco_tree" ? &product : nullptr;
    }
    std::uint32_t SellPrice(const server::IProduct&) const override { return 250; }
    // Records stack, amount and cell in one entry, such as "sellItem w-tree x1 at 4,9". The cell
    // is read unconditionally, so callers have to pass one. The stack itself is not reduced.
    void SellItem(server::IWarehouseProduct& stack, std::int32_t amount,
                  std::optional<world::Cell> cell) override {
        _journal.push_back("sellItem " + stack.Id().ToString() + " x" + std::to_string(amount) + " at " +
                           std::to_string(cell->X()) + "," + std::to_string(cell->Y()));
    }
    Product product{"product_deco_tree"};

private:
    Journal& _journal;
};

class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        // The sell text carries a real placeholder so the test can see the product name inserted.
        // Other keys come back in brackets, which shows that a text went through the lookup.
        return key == "popup_sell_text" ? "Sell $product$?" : "[" + std::string(key) + "]";
    }
};

class Popup : public kernel::INotification {
public:
    explicit Popup(Journal& journal) : _journal(journal) {}
    // Closing is journaled too, which reveals whether the popup closes before or after the sale.
    void Close() override { _journal.push_back("closed"); }

private:
    Journal& _journal;
};

class SellFlowTest : public ::testing::Test {
protected:
    SellFlowTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IParkObjectSale>(&sale);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<server::IBatchManager>(&batches);
        sale.product.name = "Oak";
        batches.Initialize();
        // The provider works on this template and record by reference, so a test can change them
        // after the provider is built.
        product.Id = "deco_tree";
        record.CellX = 4;
        record.CellY = 9;
        entity = world::GameEntity::Create();
        provider = std::make_shared<Decoration>(product, record, journal, stack);
        entity->AddModule(provider);
        popups = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The cast yields null for a popup with other data, so a wrong kind of popup still
            // counts as shown and the tests can check the pointer.
            shown.push_back(std::dynamic_pointer_cast<SellPopupData>(m.Data()));
        });
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Takes the bus and the service, so both are declared above it; in the same way journal
    // precedes the sale that refers to it.
    server::BatchManager batches{bus, &service};
    Journal journal;
    Sale sale{journal};
    Loca loca;
    // Starts empty, so the item sold can come only from the removal.
    Stack stack{"w-tree", 0, 0};
    VODecorationTemplate product;
    VODecoration record;
    std::shared_ptr<world::GameEntity> entity;
    std::shared_ptr<Decoration> provider;
    std::vector<std::shared_ptr<SellPopupData>> shown;
    kernel::MessageSubscriptionToken popups;
};

// Checks the popup's texts, price and buttons first, then that nothing is journaled until the yes
// button is pressed.
TEST_F(SellFlowTest, ConfirmingRemovesTheObjectThenSellsTheItemFromTheWarehouse) {
    provider->OnSell();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NE(shown[0], nullptr);
    const SellPopupData& data = *shown[0];
    EXPECT_EQ(data.Title, "[popup_sell_title]");
    EXPECT_EQ(data.AdditionalTexts, std::vector<std::string>{"Sell Oak?"});
    EXPECT_EQ(data.Price.Price(), 250u);
    EXPECT_EQ(data.Price.Currency(), server::Currency::Default);
    ASSERT_EQ(data.Config.NotificationButtons.size(), 2u);
    EXPECT_EQ(data.Config.NotificationButtons[0].Label, "[alert_button_yes]");
    EXPECT_EQ(data.Config.NotificationButtons[1].Label, "[alert_button_no]");
    EXPECT_TRUE(journal.empty()) << "nothing happens before the answer";

    Popup popup(journal);
    data.Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(journal, (Journal{"removeDecoration", "sellItem w-tree x1 at 4,9", "closed"}));
    // The removal has already run locally, as the journal shows, yet it remains in the lazy batch.
    // The fake sale queues nothing, so the one command is the removal.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u) << "the removal is queued";
}

TEST_F(SellFlowTest, DecliningOrAVanishedObjectSellsNothing) {
    provider->OnSell();
    ASSERT_EQ(shown.size(), 1u);
    Popup popup(journal);
    shown[0]->Config.NotificationButtons[1].OnClick(popup);
    EXPECT_EQ(journal, Journal{"closed"});

    // The object left the park while the popup was open: the confirmation finds nothing to sell.
    journal.clear();
    // The fixture and the entity both hold the provider, so both must let go for it to disappear.
    // The button then does nothing at all, not even close the popup, which is why the journal
    // stays empty.
    entity.reset();
    provider.reset();
    shown[0]->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SellFlowTest, AnObjectWithoutProductShowsNoPopup) {
    // Changing the id after construction is enough, since the provider reads the template by
    // reference. The sale has no product for this id, so OnSell logs the reason and publishes
    // nothing.
    product.Id = "deco_unknown";
    testing::LogCapture log;
    provider->OnSell();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log.Contains("Cannot sell deco_unknown"));
}

// The removal the provider builds itself puts the object into the warehouse, and the sale follows
// at the end of that frame from the stack that took it.
TEST_F(SellFlowTest, TheProvidersOwnRemovalIsQueuedAndTheSaleFollowsAtTheEndOfTheFrame) {
    // Uses a stack of its own, "w-back", apart from the fixture's "w-tree". The journal therefore
    // shows that the sale used the stack returned by AddWarehouseProduct.
    struct Returns : IWarehouseReturns {
        const server::IProduct*
        GetProductByObjectTemplateId(const std::string&, const std::optional<std::string>&) const override {
            return &product;
        }
        server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool,
                                                       const WarehouseProductInfo*) override {
            stack.count += amount;
            return &stack;
        }
        Product product{"product_deco_tree"};
        Stack stack{"w-back", 0, 0};
    } returns;
    platform::FrameLoop loop;
    // Routines advance only when the loop steps, which gives the test control over when the frame
    // ends.
    platform::RoutineHost routines(loop);
    locator.Provide<IWarehouseReturns>(&returns);
    locator.Provide<platform::RoutineHost>(&routines);
    world::SilentEntityManager manager(bus);
    auto tree = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(tree.get());
    tree->SetSpatial(spatial);
    // The record made below gets no cell, so the 4,9 in the journaled sale comes from this spatial
    // module.
    spatial->Init(4, 9, world::CellSet(0, 0, 1, 1));
    VODecoration treeRecord;
    treeRecord.InstanceId = kernel::MongoId("0123456789abcdef01234567");
    // A plain provider instead of Decoration, so that its own RemoveEntityCommand is exercised.
    auto plain = std::make_shared<ParkObjectDataProvider>(
        product, treeRecord, world::GameEntityTypes::DECORATIONS(),
        ParkObjectDataProvider::Actions{"createDecoration", "updateDecoration", "removeDecoration"});
    tree->AddModule(plain);
    manager.AddEntity(tree, false);

    plain->OnSell();
    ASSERT_EQ(shown.size(), 1u);
    Popup popup(journal);
    shown[0]->Config.NotificationButtons[0].OnClick(popup);
    // The click has already queued the removal and raised the stack to 1. What is delayed is the
    // callback, so "closed" comes before the sale here, the reverse of the first test.
    EXPECT_EQ(journal, Journal{"closed"}) << "the sale waits for the end of the frame";
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
    EXPECT_EQ(returns.stack.count, 1);

    loop.Step(0.016f);
    EXPECT_EQ(journal, (Journal{"closed", "sellItem w-back x1 at 4,9"}));
}

} // namespace
} // namespace mirelon::park
