/*
 * Runs the placement of a shop product in the park, either from warehouse stock or by buying each
 * object as it is put down. Construction creates the entity and finds its stack, Start and
 * PostStart pick the first spot, and the run then ends in CommitInternal or CancelInternal. Both
 * set _ended, which makes later calls to either return at once and tells the destructor that the
 * entity is settled. A commit can start a fresh mode through the runner, handing on the last two
 * cells so that a row continues. The buying mode wraps the same steps with balance, limit and
 * confirmation checks.
 */
#include "input/placement/ProductPlacementInputMode.h"

#include "input/modes/InputManager.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/values/StringUtils.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/AnimalRenderState.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/AnimalPlaceableModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace mirelon::input {

namespace {

// Stored enclosure shapes are small; anything larger is not one.
constexpr std::size_t MaxShapeBytes = 64 * 1024;

// Only A to Z change, whatever the locale: "Store" becomes "store", and bytes above 127, such as
// parts of UTF-8 letters, pass through untouched.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

// A product without construction data yields an empty string, which matches none of the type names
// compared below, so it is handled like an ordinary object.
std::string ConstructionType(const IPlacementShopProduct& product) {
    const std::optional<park::ConstructionInfo> construction = product.Construction();
    return construction ? park::FactoryKey(construction->ConstructionType) : std::string();
}

std::string ReplaceToken(std::string text, const std::string& token, const std::string& value) {
    const std::string marker = "$" + token + "$";
    // The search resumes behind the inserted value, so a value that itself contains the marker is
    // not expanded again and the loop ends. With token "price", each "$price$" in the text is
    // replaced.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

// A free function because it runs inside the base class initializer, before the mode has members
// of its own. Throwing here means no mode comes into being, so its destructor does not run either.
world::GameEntityPtr CreateEntity(const ProductPlacementServices& services,
                                  const IPlacementShopProduct& product, const park::DataParams& dataParams) {
    if (!services.CreateEntity) {
        throw std::invalid_argument("ProductPlacementInputMode needs the factory manager");
    }
    return services.CreateEntity(product, dataParams);
}

} // namespace

// Reads two hex digits per byte, in either case: "1F" gives 31. An odd length, a foreign character
// or more than maxBytes bytes gives nullopt, while an empty text gives an empty vector. The size
// is checked first, so an oversized text never reaches the allocation.
std::optional<std::vector<std::uint8_t>> HexToBytes(const std::string& text, std::size_t maxBytes) {
    if (text.size() % 2 != 0 || text.size() / 2 > maxBytes) {
        return std::nullopt;
    }
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// --- ProductPlacementInputMode ---

ProductPlacementInputMode::ProductPlacementInputMode(
    const IPlacementShopProduct& product, bool drag, bool discardFirstInvalidMsg,
    std::optional<PreviousCells> previousCells, std::int32_t placementSteps,
    IPlacementStack* warehouseProduct, bool restartWithBuyAllowed, std::int32_t entityRotation,
    bool firstPlacement, park::DataParams dataParams, ProductPlacementServices services)
    : MoveEntityInputMode(CreateEntity(services, product, dataParams), drag, discardFirstInvalidMsg,
                          placementSteps, firstPlacement, services.Move),
      _product(product), _placement(std::move(services)), _warehouseProduct(warehouseProduct),
      _steps(placementSteps) {
    // The constructor cannot stop a mode that is not running yet, so it only notes the refusal;
    // Start turns it into a cancel.
    if (_product.HasConvertibleInfo()) {
        platform::EngineLog::Info("Cant place productpart: " + _product.LocalizedName());
        _refused = true;
    }
    if (previousCells) {
        PrevCells = *previousCells;
    }
    // A stack given by the caller wins; the lookup by template id only fills the gap. It may still
    // find nothing, in which case PostStart tries once more.
    if (_warehouseProduct == nullptr && _placement.Warehouse != nullptr) {
        _warehouseProduct = _placement.Warehouse->GetWarehouseProductByTemplateId(_product.Id(), true);
    }
    if (_warehouseProduct != nullptr) {
        if (const park::WarehouseProductInfo* info = _warehouseProduct->Info();
            info != nullptr && IsAnimal()) {
            ShowStoredAnimalState(*info);
        }
        const std::optional<std::string> cells = _warehouseProduct->InfoCells();
        // Missing or empty cells are no error: the enclosure then keeps the shape it was created
        // with. Only a text that is present but unreadable refuses the placement.
        if (IsEnclosure() && cells && !cells->empty()) {
            // The shape comes from outside: a text that is not one is refused, not half applied.
            const std::optional<std::vector<std::uint8_t>> bytes = HexToBytes(*cells, MaxShapeBytes);
            auto* shape = _entity->GetModule<IEnclosureShapeModule>();
            if (!bytes || shape == nullptr || !shape->Deserialize(*bytes)) {
                platform::EngineLog::Warning("Placement: the stored shape of " + _product.Id().ToString() +
                                             " cannot be read; the placement is refused");
                _refused = true;
            }
        }
    }
    _restartWithBuyAllowed = restartWithBuyAllowed;
    // The subscription begins before the mode is the current one, so OnWindowOpened has to check
    // IsCurrent itself. The handler captures this, and commit, cancel and OnWindowOpened dispose
    // the token.
    if (_services.Bus != nullptr) {
        _windowToken = _services.Bus->Subscribe<kernel::WindowOpenedMessage>(
            [this](const kernel::WindowOpenedMessage&) { OnWindowOpened(); });
    }
    _entityRotation = IsEnclosure() ? 0 : entityRotation;
    _reopenShop = true;
}

// Picks the look of an animal taken from the warehouse. Frozen is tested first and wins over Baby,
// but only if the entity has a construction state module; otherwise a frozen animal gets the
// normal animal state below.
void ProductPlacementInputMode::ShowStoredAnimalState(const park::WarehouseProductInfo& info) {
    world::IRenderModule* renderer = _entity->Renderer();
    if (renderer == nullptr) {
        return;
    }
    if (info.Frozen && _entity->HasModule<world::IConstructionStateModule>()) {
        renderer->SetState("construction");
        return;
    }
    if (info.Baby) {
        const auto* definition = _entity->GetModule<world::GameObjectDefinition>();
        if (world::ISpatialModule* spatial = _entity->Spatial();
            definition != nullptr && definition->BabyOccupation) {
            // A baby takes up its own set of cells, so the spatial module is initialised again at
            // the same position with the baby occupation. Without a definition or a baby
            // occupation the existing cells stay.
            spatial->Init(spatial->X(), spatial->Y(), *definition->BabyOccupation);
        }
    }
    const std::optional<park::ConstructionInfo> construction = _product.Construction();
    renderer->SetState(world::AnimalRenderState(
        _product.VariantId(), construction ? construction->ObjectId : "", info.Baby, _placement.LowGraphics));
}

ProductPlacementInputMode::~ProductPlacementInputMode() {
    // A mode that never ran to its end leaves no entity behind in the park.
    if (!_ended && _placement.DiscardEntity) {
        _placement.DiscardEntity(_entity);
    }
}

server::IWarehouseProduct* ProductPlacementInputMode::WarehouseProduct() const {
    return _warehouseProduct;
}

void ProductPlacementInputMode::WarehouseProduct(server::IWarehouseProduct* warehouseProduct) {
    // A product that is not an IPlacementStack turns into null here, which the rest of the mode
    // treats as having no stack.
    _warehouseProduct = dynamic_cast<IPlacementStack*>(warehouseProduct);
}

bool ProductPlacementInputMode::IsCurrent() const {
    return _services.Input != nullptr && _services.Input->GetCurrentInputMode() == this;
}

bool ProductPlacementInputMode::IsBuyMode() const {
    // Tests the dynamic type, so while the base constructor runs the answer is false even for a
    // mode that is going to be a buying one.
    return dynamic_cast<const BuyProductPlacementInputMode*>(this) != nullptr;
}

// The current mode is stopped through the InputManager, which also has to know that it ended. A
// mode that is not current, for example one without an InputManager, ends itself directly through
// the virtual CancelInternal or CommitInternal, so the buying variants are reached too.
void ProductPlacementInputMode::StopThisMode(InputModeStop stop) {
    if (IsCurrent()) {
        _services.Input->StopInputMode(stop);
    } else if (stop == InputModeStop::Cancel) {
        CancelInternal();
    } else {
        CommitInternal();
    }
}

std::string ProductPlacementInputMode::Localised(const std::string& key) const {
    // Without a localisation service the key itself is shown instead of a text.
    return _services.Loca != nullptr ? _services.Loca->Get(key) : key;
}

// Tells whether placing one object of this product finishes the run. Enclosure objects, animals,
// enclosures and store buildings always do; other types continue. An "employee" or "breeding"
// building ends it only with includeWorkBuildings, so stock of them can be laid in a row, while
// CommitInternal does not go on from stock to buying them.
bool ProductPlacementInputMode::EndsRun(bool includeWorkBuildings) const {
    const std::string type = ConstructionType(_product);
    if (type == "enclosure_object" || type == "animal" || type == "enclosure") {
        return true;
    }
    if (type != "building") {
        return false;
    }
    const std::string building = Lower(_product.BuildingType());
    return building == "store" ||
           (includeWorkBuildings && (building == "employee" || building == "breeding"));
}

void ProductPlacementInputMode::PublishFocus(world::Vector3 position) {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::FocusTransformMessage(Sender(), position, 0.0f, false, true, false));
    }
}

void ProductPlacementInputMode::PublishReopen(bool justResetSubToken, bool withProduct) {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::ReopenWindowMessage(
            Sender(), justResetSubToken, false,
            withProduct ? std::optional<std::string>(_product.Id().ToString()) : std::nullopt));
    }
}

// The newest cell comes first and the one before it second. The next mode's PostStart needs both
// to work out the direction of the row; after the first object of a run the second entry may be
// empty.
PreviousCells ProductPlacementInputMode::NextCells() const {
    return {_entity->Spatial()->GetCell(), PrevCells[0]};
}

// Gives the cell diagonally past the largest occupied x and y: an object on (5,7) to (6,8) gives
// (7,9). The maxima start at 0, so without occupied cells the result is (1,1).
Cell ProductPlacementInputMode::FollowUpFocusCell() const {
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    for (const Cell cell : OccupiedCells()) {
        maxX = std::max(maxX, cell.X());
        maxY = std::max(maxY, cell.Y());
    }
    return Cell::GetCell(maxX + 1, maxY + 1);
}

void ProductPlacementInputMode::FocusEnclosureOfAnimal() {
    // Only animals have an enclosure to focus on; for other placeable modules the cast gives null
    // and the camera is left alone.
    const auto* animal = dynamic_cast<const world::AnimalPlaceableModule*>(_placeableModule);
    if (animal == nullptr) {
        return;
    }
    const world::GameEntityPtr enclosure = animal->GetEnclosureForFocus();
    if (enclosure != nullptr && enclosure->Spatial() != nullptr) {
        PublishFocus(world::WorldCoordinates::CellCorner(enclosure->Spatial()->OccupiedCells().CenterCell()));
    }
}

void ProductPlacementInputMode::Start() {
    if (_refused) {
        StopThisMode(InputModeStop::Cancel);
        return;
    }
    world::ISpatialModule& spatial = *_entity->Spatial();
    spatial.SetRotation(_entityRotation);
    // A quarter turn also needs the spatial flipped, whereas 0 and 180 do not. A follow-up mode is
    // built with a fresh entity, so a rotation carried over from the last object is applied again
    // here.
    if (_entityRotation == 90 || _entityRotation == 270) {
        spatial.Flip();
    }
    // Asked after the rotation is set, so the module sees the object as it will stand, and before
    // the close message, so that a refusal does not close the open window first.
    if (!_placeableModule->MayStartPlacement()) {
        StopThisMode(InputModeStop::Cancel);
        return;
    }
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::CloseCurrentWindowMessage(Sender(), true));
    }
    MoveEntityInputMode::Start();
}

// Chooses the first spot once the base class has started. It tries in turn to continue the row, to
// stay at the last cell or the current one, and then to step around it by ReleaseOffsets. If none
// fits, the object stays where it is and the player has to move it.
void ProductPlacementInputMode::PostStart() {
    MoveEntityInputMode::PostStart();
    // The base call may already have ended the placement or disposed the entity, so nothing below
    // may touch the spatial module before this check.
    if (_entity->Disposed() || _entity->Spatial() == nullptr || !Started()) {
        return;
    }
    if (_warehouseProduct == nullptr && _placement.Warehouse != nullptr) {
        _warehouseProduct = _placement.Warehouse->GetWarehouseProductByTemplateId(_product.Id(), true);
    }
    // Without at least one item in stock there is nothing to place. A buying mode passes this test
    // through the item that its constructor adds to the warehouse.
    if (_warehouseProduct == nullptr || _warehouseProduct->Count() < 1) {
        StopThisMode(InputModeStop::Cancel);
        return;
    }

    std::vector<world::NotPlaceableReason> reasons;
    std::optional<Cell> c = PrevCells[0];
    // With no previous cell, a valid starting spot is kept as it is; only an invalid one makes the
    // current cell the centre of the search below.
    if (!c) {
        if (_placeableModule->GetInvalidCells(reasons).empty()) {
            return;
        }
        c = _entity->Spatial()->GetCell();
    }
    const world::Rectangle2D bounds = OccupiedCells().Bounds();
    if (PrevCells[0] && PrevCells[1]) {
        const std::int32_t dx = PrevCells[0]->X() - PrevCells[1]->X();
        const std::int32_t dy = PrevCells[0]->Y() - PrevCells[1]->Y();
        // A row of objects goes on in the direction it was laid.
        if (std::abs(dx) <= bounds.Width && std::abs(dy) <= bounds.Height &&
            CheckCell(PrevCells[0]->Translated(dx, dy))) {
            return;
        }
    }
    if (_placeableModule->AnyInvalidCellsAt(*c, false)) {
        // Offsets count in object sizes, not cells: for an object 3 wide and 2 high, an offset of
        // (1,-1) moves it by (3,-2). The first cell that CheckCell accepts ends the search, so the
        // order of the table is the order of preference.
        for (const auto& [ox, oy] : ReleaseOffsets) {
            if (CheckCell(c->Translated(ox * bounds.Width, oy * bounds.Height))) {
                return;
            }
        }
        return;
    }
    OnCurrentCellSet(*c, true);
    FocusEnclosureOfAnimal();
}

// Asks the placeable module again at commit time, because the object may have been moved since the
// last check. True means the spot has invalid cells, and the callers then cancel instead of
// placing.
bool ProductPlacementInputMode::SpotRefused() {
    std::vector<world::NotPlaceableReason> reasons;
    if (_placeableModule->GetInvalidCells(reasons).empty()) {
        return false;
    }
    platform::EngineLog::Warning("Placement: " + _product.Id().ToString() +
                                 " is not placed on a refused spot");
    return true;
}

// Makes the entity a regular park object. It does not check the spot itself, so callers must have
// passed SpotRefused first. The stack is looked up again if it is still missing, because the data
// provider is given it together with the product.
bool ProductPlacementInputMode::CommitPlacement() {
    if (_services.ShowPinLayer) {
        _services.ShowPinLayer(true);
    }
    if (_warehouseProduct == nullptr && _placement.Warehouse != nullptr) {
        _warehouseProduct = _placement.Warehouse->GetWarehouseProductByTemplateId(_product.Id(), true);
    }
    if (auto* data = _entity->GetModule<park::ParkObjectDataProvider>()) {
        data->CommitEntityCreation(_product, _warehouseProduct);
    }
    _entity->SetCurrentState(world::GameEntityState::Default);
    _placeableModule->PlacementCommit();
    PublishPopularityEffect();
    return true;
}

void ProductPlacementInputMode::PublishPopularityEffect() {
    const auto* data = _entity->GetModule<park::ParkObjectDataProvider>();
    // An entity without a data provider counts as popularity 0, and then no effect is shown.
    const std::int32_t popularity = data != nullptr ? park::TemplatePopularity(data->Template()) : 0;
    if (popularity <= 0 || _services.Bus == nullptr) {
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect("visitor_big", popularity);
    // The effect starts at the centre of the occupied cells, cut down to whole cells: a barycentre
    // of (4.5, 7.5) uses cell (4,7). Without anchors the message still goes out, with the start
    // and target that DropCollectEffect gave it.
    if (const server::IEffectAnchors* anchors = _placement.EffectAnchors) {
        float x = 0.0f;
        float y = 0.0f;
        OccupiedCells().CalcBarycenter(x, y);
        effect.Start =
            anchors->CellToScreenPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        effect.Target = anchors->PopularityTarget();
    }
    _services.Bus->Publish(server::EffectMessage(Sender(), std::move(effect)));
}

void ProductPlacementInputMode::CommitInternal() {
    if (_ended) {
        return;
    }
    if (!Started() || SpotRefused()) {
        // Before the first frame ended nothing was checked; a refused spot is never committed.
        CancelInternal();
        return;
    }
    CommitPlacement();
    // Must be set before any follow-up mode starts. Starting one makes the switchboard cancel the
    // running mode, and without this flag that cancel would discard the entity just placed.
    _ended = true;
    _windowToken.Dispose();
    const Cell focus = FollowUpFocusCell();
    const world::Vector3 focusPoint = world::WorldCoordinates::CellCorner(focus);
    // Read after CommitPlacement, so that a change the commit made to the stack counts. One or
    // more left means the run goes on from stock.
    const std::int32_t count = _warehouseProduct != nullptr ? _warehouseProduct->Count() : 0;
    if (IsBuyMode()) {
        // The buy mode decides how its run goes on.
    } else if (count >= 1) {
        PublishFocus(focusPoint);
        RestartAfterCommit();
    } else if (_restartWithBuyAllowed) {
        if (!EndsRun(true)) {
            const std::int32_t level = _placement.PlayerLevel ? _placement.PlayerLevel() : 0;
            // The stock is used up, so the run may go on by buying. With a stack, its purchases so
            // far are taken off the limit; without one, the full limit for the player's level
            // applies.
            const world::BuyLimits limits = _product.ShopBuyLimits();
            const std::int64_t left = _warehouseProduct != nullptr
                                          ? world::PurchasesLeft(limits, level, _warehouseProduct->BuyCount(),
                                                                 _warehouseProduct->ExtendedBuyCount())
                                          : world::BuyLimit(limits, level);
            if (left >= 1 && level >= static_cast<std::int64_t>(_product.MinLevel()) &&
                _placement.Runner != nullptr) {
                PublishFocus(focusPoint);
                // The follow-up passes false for firstPlacement, so its Start skips the opening
                // checks; limit and level were tested just above, and the balance is tested when
                // it commits. It does ask before a premium purchase, since nothing has been
                // confirmed in this run so far.
                _placement.Runner->Start(std::make_unique<BuyProductPlacementInputMode>(
                    _product, false, _entity->Spatial()->Flipped(), NextCells(), _steps, 180, true, false,
                    _placement));
            }
            PublishReopen(true, true);
        } else {
            PublishReopen(false, true);
        }
    } else {
        PublishReopen(true, true);
    }
    PlayCommitSounds();
    // Comes last because a cleaned-up mode may be released by the runner's sweep at the end of the
    // frame, and the steps above still use the entity and the stack.
    CleanUp();
}

void ProductPlacementInputMode::PlayCommitSounds() {
    server::ISoundManager* sound = _services.Sound;
    if (sound == nullptr) {
        return;
    }
    const std::string type = ConstructionType(_product);
    const park::WarehouseProductInfo* info =
        _warehouseProduct != nullptr ? _warehouseProduct->Info() : nullptr;
    // An enclosure gets the building sounds unless its stored record says it is completed; a
    // completed one falls through to the general sound at the end.
    if ((info == nullptr || !info->Completed) && type == "enclosure") {
        sound->PlaySound("saw_cut_wood", server::SoundType::SFX);
        sound->PlaySound("hammer_wood", server::SoundType::SFX);
    } else if (type == "animal") {
        sound->PlaySound("tribal_win_02", server::SoundType::SFX);
        // The type "animal" was read from the construction data, so the optional holds a value
        // here. The first "animal_" is cut from the id: "animal_lion" plays "lion_sound".
        std::string name = _product.Construction()->ObjectId;
        if (const std::size_t at = name.find("animal_"); at != std::string::npos) {
            name.erase(at, 7);
        }
        sound->PlaySound(name + "_sound", server::SoundType::Dino);
    } else {
        sound->PlaySound("gangland_stomp_nova_sound", server::SoundType::SFX);
    }
}

// Continues a run from stock with a new mode for the same product, stack and rotation. If this
// product ends its run after one object, the shop is reopened instead.
void ProductPlacementInputMode::RestartAfterCommit() {
    HideAdvisorAtCleanUp(true);
    if (EndsRun(false)) {
        PublishReopen(false, true);
        return;
    }
    if (_placement.Runner == nullptr) {
        platform::EngineLog::Warning("Placement: no runner to continue the placement with");
        return;
    }
    HideAdvisorAtCleanUp(false);
    _placement.Runner->Start(std::make_unique<ProductPlacementInputMode>(
        _product, false, _entity->Spatial()->Flipped(), NextCells(), _steps, _warehouseProduct,
        _restartWithBuyAllowed, _entity->Spatial()->Rotation(), false, park::DataParams{}, _placement));
}

// Takes the preview back and returns the player to the shop. _ended is set first, so that anything
// the later calls trigger cannot cancel or commit a second time.
void ProductPlacementInputMode::CancelInternal() {
    if (_ended) {
        return;
    }
    _ended = true;
    _windowToken.Dispose();
    if (_services.ShowPinLayer) {
        _services.ShowPinLayer(true);
    }
    _placeableModule->PlacementCanceled();
    if (_placement.DiscardEntity) {
        _placement.DiscardEntity(_entity);
    }
    if (_reopenShop) {
        PublishReopen(false, true);
    }
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound("button_tap_appsuimenu", server::SoundType::SFX);
    }
    CleanUp();
}

void ProductPlacementInputMode::OnWindowOpened() {
    if (!IsCurrent()) {
        return;
    }
    // Cleared before the stop, because CancelInternal reads it: the player has just opened another
    // window, and reopening the shop would get in its way.
    _reopenShop = false;
    _windowToken.Dispose();
    StopThisMode(InputModeStop::Cancel);
}

// --- BuyProductPlacementInputMode ---

BuyProductPlacementInputMode::BuyProductPlacementInputMode(
    const IPlacementShopProduct& product, bool drag, bool discardFirstInvalidMsg,
    std::optional<PreviousCells> previousCells, std::int32_t placementSteps, std::int32_t entityRotation,
    bool askForPremiumConfirmation, bool firstPlacement, ProductPlacementServices services)
    : ProductPlacementInputMode(product, drag, discardFirstInvalidMsg, previousCells, placementSteps, nullptr,
                                false, entityRotation, firstPlacement, park::DataParams{},
                                std::move(services)),
      _askForPremiumConfirmation(askForPremiumConfirmation), _firstOfRun(firstPlacement) {
    // The base constructor was given no stack and may have looked up an existing one; the result
    // of adding one item replaces it. CancelInternal takes that item out again.
    if (_placement.Warehouse != nullptr) {
        _warehouseProduct = _placement.Warehouse->AddWarehouseProduct(_product.Id(), 1, true, true);
    }
}

std::int64_t BuyProductPlacementInputMode::PurchasesLeft() const {
    const std::int32_t level = _placement.PlayerLevel ? _placement.PlayerLevel() : 0;
    const world::BuyLimits limits = _product.ShopBuyLimits();
    if (_warehouseProduct == nullptr) {
        return world::BuyLimit(limits, level);
    }
    return world::PurchasesLeft(limits, level, _warehouseProduct->BuyCount(),
                                _warehouseProduct->ExtendedBuyCount());
}

bool BuyProductPlacementInputMode::HasEnough(const server::VOPrice& price) const {
    // Without a balance provider the answer is false, so nothing can be bought. A balance exactly
    // equal to the price is enough.
    return _placement.Balance != nullptr && _placement.Balance->Balance().GetBalance(price.Currency()) >=
                                                static_cast<std::int64_t>(price.Price());
}

void BuyProductPlacementInputMode::Start() {
    // Every run checks at its first mode, however it was started (also from a placed object's
    // "buy" action, which hands in a previous cell).
    if (_firstOfRun && !_refused) {
        // For a guild product, a guild member needs a member level of at least the product's
        // minimum level. With level 2 and a minimum of 3 the placement is aborted without a popup.
        if (_placement.Guild != nullptr && _placement.Guild->InGuild() &&
            (_product.ShopCategory() & server::ProductFlags::shop_guild) != 0 &&
            static_cast<std::int64_t>(_placement.Guild->UserMemberLevel()) < _product.MinLevel()) {
            AbortStart();
            return;
        }
        const server::VOPrice price = _product.ShopPrice();
        if (!HasEnough(price)) {
            // The mode is cancelled before the popup opens, so the popup does not meet a placement
            // that is still running.
            AbortStart();
            ShowInsufficientPopup(price);
            return;
        }
        if (PurchasesLeft() < 1) {
            platform::EngineLog::Info("Placement: the buy limit of " + _product.Id().ToString() +
                                      " is reached");
            AbortStart();
            return;
        }
    }
    ProductPlacementInputMode::Start();
}

void BuyProductPlacementInputMode::AbortStart() {
    StopThisMode(InputModeStop::Cancel);
}

void BuyProductPlacementInputMode::PostStart() {
    ProductPlacementInputMode::PostStart();
    // The base method returns early on several paths without moving the camera, so the enclosure
    // is focused here for any placement that is still running.
    if (Started() && !_ended) {
        FocusEnclosureOfAnimal();
    }
}

// Checks the balance at each commit, since follow-up modes skip the checks in Start. A premium
// price may first need an answer from the player, in which case the method returns with nothing
// bought and OnConfirmBuy or OnDeclineBuy finishes the job.
void BuyProductPlacementInputMode::CommitInternal() {
    if (_ended || _awaitingAnswer) {
        return;
    }
    if (!Started() || SpotRefused()) {
        CancelInternal();
        return;
    }
    const server::VOPrice price = _product.ShopPrice();
    if (!HasEnough(price)) {
        CancelInternal();
        ShowInsufficientPopup(price);
        return;
    }
    if (price.Currency() == server::Currency::Premium && _askForPremiumConfirmation) {
        if (_placement.Popups == nullptr) {
            platform::EngineLog::Warning("Placement: no popup to confirm a premium purchase with");
            CancelInternal();
            return;
        }
        // Set before the popup is shown, so that a further commit during the wait neither opens a
        // second popup nor buys. The callbacks capture this; a waiting mode has not cleaned up, so
        // the runner's sweep leaves it in place.
        _awaitingAnswer = true;
        PremiumBuyPopup popup;
        popup.Title = Localised("purchase_premium_confirm_title");
        popup.Text = ReplaceToken(
            ReplaceToken(Localised("purchase_premium_confirm_text"), "object", _product.LocalizedName()),
            "price",
            kernel::StringUtils::WithBlankBetween(std::to_string(price.Price()),
                                                  Localised("currency_premium")));
        popup.Price = price;
        popup.Image = _product.Skin();
        popup.OnBuy = [this] { OnConfirmBuy(); };
        popup.OnDecline = [this] { OnDeclineBuy(); };
        // The object stays where it is until the player answers.
        _placement.Popups->ShowPremiumBuy(std::move(popup));
        return;
    }
    BuyNow(true);
}

void BuyProductPlacementInputMode::BuyNow(bool delayWarehouseSelection) {
    if (_placement.Purchase != nullptr) {
        _placement.Purchase->BuyItem(_product, 1, _entity.get(), false);
    }
    // Has to come before the base commit, because that already runs CleanUp.
    HideAdvisorAtCleanUp(false);
    // Calls the base version by name; a virtual call would come back to the balance check and the
    // popup. The base leaves the continuation of a buying run to the lines below.
    ProductPlacementInputMode::CommitInternal();
    if (!_ended) {
        return;
    }
    // With the limit used up the run stops here and the window is reopened without preselecting
    // the product. Otherwise the next object can be bought.
    if (PurchasesLeft() < 1) {
        PublishReopen(false, false);
        if (delayWarehouseSelection && _services.Bus != nullptr) {
            _services.Bus->Publish(DelayWarehouseSelectionMessage(0.4f, Sender()));
        }
        return;
    }
    RestartAfterCommit();
}

void BuyProductPlacementInputMode::OnConfirmBuy() {
    if (!_awaitingAnswer) {
        return;
    }
    // Clearing the flag first makes a second answer, from either button, do nothing.
    _awaitingAnswer = false;
    const server::VOPrice price = _product.ShopPrice();
    if (!HasEnough(price)) {
        // The balance may have changed while the popup was open.
        CancelInternal();
        ShowInsufficientPopup(price);
        return;
    }
    BuyNow(false);
}

void BuyProductPlacementInputMode::OnDeclineBuy() {
    if (!_awaitingAnswer) {
        return;
    }
    _awaitingAnswer = false;
    CancelInternal();
}

void BuyProductPlacementInputMode::RestartAfterCommit() {
    HideAdvisorAtCleanUp(true);
    if (EndsRun(false)) {
        PublishReopen(false, false);
        return;
    }
    if (_placement.Runner == nullptr) {
        platform::EngineLog::Warning("Placement: no runner to continue the placement with");
        return;
    }
    PublishFocus(world::WorldCoordinates::CellCorner(FollowUpFocusCell()));
    HideAdvisorAtCleanUp(false);
    // The next mode asks for no further premium confirmation, so one answer covers the rest of the
    // run, and it skips the opening checks because BuyNow has just tested the limit.
    _placement.Runner->Start(std::make_unique<BuyProductPlacementInputMode>(
        _product, false, _entity->Spatial()->Flipped(), NextCells(), _steps, _entity->Spatial()->Rotation(),
        false, false, _placement));
}

void BuyProductPlacementInputMode::CancelInternal() {
    // Checked before touching the warehouse: once the commit went through, the item belongs to the
    // placed object and must not be removed.
    if (_ended) {
        return;
    }
    _awaitingAnswer = false;
    if (_warehouseProduct != nullptr && _placement.Warehouse != nullptr) {
        _placement.Warehouse->RemoveWarehouseProduct(_warehouseProduct->Id(), 1, false);
        // The stack may be gone after the removal, so the pointer is dropped before the base
        // method continues.
        _warehouseProduct = nullptr;
    }
    ProductPlacementInputMode::CancelInternal();
}

// Tells whether the bank can offer a trade, not whether it covers the price: for a price in
// another currency, a single unit of premium is enough.
bool BuyProductPlacementInputMode::CheckEnoughMoneyToTrade(const server::VOPrice& price) const {
    return price.Currency() == server::Currency::Premium ||
           (_placement.Balance != nullptr &&
            _placement.Balance->Balance().GetBalance(server::Currency::Premium) > 0);
}

// A premium shortage goes straight to the payment window. For other currencies a popup is shown
// whose button leads to the bank window if the player has premium to trade, and to the payment
// window if not.
void BuyProductPlacementInputMode::ShowInsufficientPopup(const server::VOPrice& price) {
    if (price.Currency() == server::Currency::Premium) {
        if (_placement.Store != nullptr) {
            _placement.Store->OpenPaymentWindow();
        }
        return;
    }
    if (_placement.Popups == nullptr) {
        return;
    }
    const bool canTrade = CheckEnoughMoneyToTrade(price);
    const std::string currency = Lower(server::CurrencyName(price.Currency()));
    InsufficientCurrencyPopup popup;
    popup.Title = Localised("purchase_error_balance_" + currency + "_title");
    popup.Text = Localised("purchase_error_balance_" + currency + "_text");
    popup.ButtonLabel = Localised("purchase_go_to_bank_" + (canTrade ? currency : std::string("premium")));
    popup.Price = price;
    // The popup may outlive this mode: the button keeps only what it needs.
    kernel::IMessageBus* bus = _services.Bus;
    server::IStorePaymentManager* store = _placement.Store;
    popup.OnButton = [bus, store, price, force = !canTrade] {
        // The mode's own Sender may no longer exist when the button is pressed, so the messages
        // get a new token as their sender.
        const auto sender = std::make_shared<const int>(0);
        if (bus != nullptr) {
            bus->Publish(kernel::CloseCurrentPopupMessage(sender));
        }
        // Here force means that there is no premium to trade, so the bank window would be of no
        // use.
        if (force || price.Currency() == server::Currency::Premium) {
            if (store != nullptr && store->PaymentModuleInitialized()) {
                store->OpenPaymentWindow();
            }
            return;
        }
        if (bus != nullptr) {
            const kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
            bus->Publish(kernel::Navigate(sender, "BankWindow", kernel::NavigateAction::Show, options));
        }
    };
    _placement.Popups->ShowInsufficientCurrency(std::move(popup));
}

} // namespace mirelon::input
