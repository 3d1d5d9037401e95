#pragma once

#include "features/products/ITaskRedemption.h"
#include "features/products/ProductRecords.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/ConstructionInfo.h"
#include "ui/widgets/Displays.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
enum class ParkType : std::int32_t;
}
namespace mirelon::server {
class IProductManager;
}

namespace mirelon::features {

// One entry of the server's catalogue, read from "products.getProducts" and never edited by the
// client apart from its new mark and its discount price. It is the product every lower layer sees.
class VOProduct final : public input::IPlacementShopProduct,
                        public park::IBuyAgainProduct,
                        public ui::IBuyLimitProduct {
public:
    // The services the locks ask; either may be missing.
    struct LockServices {
        const ITaskRedemption* Tasks = nullptr;
        server::IProductManager* Warehouse = nullptr;
    };

    // Copied, never moved: a defaulted move would move the shared virtual bases more than once.
    // Defaulted out of line, so that `VOProduct()` (a list item made for the read) runs the members'
    // own initialisers alone, without first clearing all of the object's bytes.
    VOProduct();
    VOProduct(const VOProduct&) = default;
    VOProduct& operator=(const VOProduct&) = default;
    ~VOProduct() override = default;

    // The catalogue's own fields.
    void Id(kernel::MongoId id) { _id = std::move(id); }
    const std::vector<ProductCategory>& Categories() const { return _categories; }
    void Categories(std::vector<ProductCategory> value) { _categories = std::move(value); }
    ProductRarity Rarity() const { return _rarity; }
    void Rarity(ProductRarity value) { _rarity = value; }
    const std::vector<park::ParkType>& ParkTypes() const { return _parkTypes; }
    void ParkTypes(std::vector<park::ParkType> value) { _parkTypes = std::move(value); }
    void Skin(std::string value) { _skin = std::move(value); }
    void MinLevel(std::int32_t value) { _minLevel = value; }
    const std::optional<park::ConstructionInfo>& ConstructionData() const { return _constructionInfo; }
    void ConstructionData(std::optional<park::ConstructionInfo> value) {
        _constructionInfo = std::move(value);
    }
    const std::optional<features::ConvertibleInfo>& ConvertibleData() const { return _convertibleInfo; }
    void ConvertibleData(std::optional<features::ConvertibleInfo> value) {
        _convertibleInfo = std::move(value);
    }
    const std::optional<features::CraftingInfo>& CraftingData() const { return _craftingInfo; }
    void CraftingData(std::optional<features::CraftingInfo> value) { _craftingInfo = std::move(value); }
    const std::optional<features::ShopInfo>& Shop() const { return _shopInfo; }
    std::optional<features::ShopInfo>& Shop() { return _shopInfo; }
    // The employee data of a staff product, kept whole for the employee area.
    const nlohmann::json& EmployeeInfo() const { return _employeeInfo; }
    features::IncludeCategory IncludeFlags() const { return _includeCategory; }
    void IncludeFlags(features::IncludeCategory value) { _includeCategory = value; }
    const std::string& TaskTemplateId() const { return _taskTemplateId; }
    void TaskTemplateId(std::string value) { _taskTemplateId = std::move(value); }

    // Locked until its task is redeemed: only with include_quest_unlock and a task id other than
    // empty or "0"; a missing task service counts the task as not redeemed.
    bool IsLockedByTask(const ITaskRedemption* tasks) const;
    // Locked until unlocked by hand: only with include_product_unlock; then locked unless the
    // product's stack without extra data (whatever its count) says it was unlocked.
    bool IsManuallyLocked(server::IProductManager* warehouse) const;
    bool IsLocked(const LockServices& services) const;
    // The same, with the services of the installed locator.
    bool IsLockedByTask() const;
    bool IsManuallyLocked() const;
    bool IsLocked() const;

    // server::IProduct
    const kernel::MongoId& Id() const override { return _id; }
    std::uint32_t MinLevel() const override { return static_cast<std::uint32_t>(_minLevel); }
    std::string Skin() const override { return _skin; }
    // A DNA part is named after its result ("dna_suffix" with the token "product"), any other
    // product by the text of its id followed by "_name".
    std::string LocalizedName() const override;
    std::uint32_t IncludeCategory() const override { return static_cast<std::uint32_t>(_includeCategory); }
    std::uint32_t ShopCategory() const override;
    std::uint32_t ShopSubCategory() const override;
    bool IsNew() const override { return _isNew; }
    void IsNew(bool value) override { _isNew = value; }
    bool HasConvertibleInfo() const override { return _convertibleInfo.has_value(); }
    // Every park kind when none is named.
    bool IsAllowedInPark(std::int32_t parkType) const override;

    // park::IConstructionProduct, IPlaceableProduct
    std::optional<park::ConstructionInfo> Construction() const override { return _constructionInfo; }
    std::int32_t PlacementXp() const override {
        return _constructionInfo ? _constructionInfo->PlacementXp : 0;
    }
    std::optional<std::string> VariantId() const override {
        return _constructionInfo ? _constructionInfo->VariantId : std::nullopt;
    }

    // The shop's prices, level and limits (the limits' level is the product's own).
    server::VOPrice ShopPrice() const override;
    world::BuyLimits ShopBuyLimits() const override;
    std::int32_t ShopMinLevel() const override { return _shopInfo ? _shopInfo->MinLevel : 0; }
    park::BuyLimitInfo BuyLimits() const override;
    // The kind of the building template the product builds; empty for other products.
    std::string BuildingType() const override;

    // A catalogue entry in its usual form: the record's own keys, each once, and values in their
    // usual forms. False, part-filled, for anything else, which the field list then reads from a new
    // record (a catalogue is thousands of these; VOProductRead.cpp).
    bool ReadUsual(const platform::json::FastNode& object);
    bool ReadUsual(const platform::json::TextNode& object);

    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("Categories", _categories);
        v("Rarity", _rarity);
        v("park_types", _parkTypes);
        v("Skin", _skin);
        v("min_level", _minLevel);
        v("construction_info", _constructionInfo);
        v("crafting_info", _craftingInfo);
        v("convertible_info", _convertibleInfo);
        v("shop_info", _shopInfo);
        v("employee_info", _employeeInfo);
        v("include_category", _includeCategory);
        v("quest_template_id", _taskTemplateId);
    }

private:
    template <class Node> bool ReadUsualFrom(const Node& object);

    kernel::MongoId _id;
    std::vector<ProductCategory> _categories;
    ProductRarity _rarity = ProductRarity::None;
    std::vector<park::ParkType> _parkTypes;
    std::string _skin;
    std::int32_t _minLevel = 0;
    bool _isNew = false;
    std::optional<park::ConstructionInfo> _constructionInfo;
    std::optional<features::CraftingInfo> _craftingInfo;
    std::optional<features::ConvertibleInfo> _convertibleInfo;
    std::optional<features::ShopInfo> _shopInfo;
    nlohmann::json _employeeInfo;
    features::IncludeCategory _includeCategory = features::IncludeCategory::none;
    std::string _taskTemplateId;
};

} // namespace mirelon::features
