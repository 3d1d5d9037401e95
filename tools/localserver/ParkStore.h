#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::localserver {

// Where an object of a kind stands: on the park's surface (paths, buildings, decorations and
// enclosures exclude each other), among an enclosure's fixed contents (objects and decorations
// exclude each other there), or, for animals, anywhere inside their enclosure.
enum class ParkLayer { Surface, EnclosureContents, Animals };

// One kind of park object as the park record and the prototypes answer name it.
struct ParkObjectKind {
    const char* createCommand; // the batch command that places one
    const char* parkList;      // the list of the park record holding them ("Buildings")
    const char* prototypeList; // the list of the prototypes answer ("buildings")
    const char* templateKey;   // the record's key naming its template ("building_id")
    ParkLayer layer;
};

// Every kind, in the order the park record lists them.
const std::vector<ParkObjectKind>& ParkObjectKinds();
// Null for a name that is no kind's create command.
const ParkObjectKind* KindByCreateCommand(std::string_view command);

struct GridCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The park of one account and the warehouse of its player, over the account's JSON documents:
// the park record lives in documents["accounts"][id]["park"] (a copy of the "complete_park"
// fixture made on first use), the warehouse in the player record's "warehouse" list. Handlers of
// every park call share it, so what one command changes the next sees.
//
// Objects are found by id and by cell through an index kept in the state between calls, so that a
// placement does not walk the whole park. It follows AddObject, RemoveObject and every object
// noted as changed (FindObject notes what it hands out, so a caller may move it); a list that
// grows, shrinks or is replaced other than through them makes it build itself anew.
//
// Values the server itself holds (fixture coordinates, counts, footprints) are read range-checked;
// a broken one faults the call with InternalError. Nothing here validates request input.
class ParkStore {
public:
    ParkStore(ServerState& state, nlohmann::json& account);

    // The store of the session's account; RpcFault(-2, "not logged in") without one.
    static ParkStore ForSession(Session& session, ServerState& state);
    // The store of any account, for visits; nullopt for an unknown account.
    static std::optional<ParkStore> ForAccount(const std::string& accountId, ServerState& state);

    // The account's own park record.
    nlohmann::json& Park();
    // The account's player record.
    nlohmann::json& Record() { return _account["record"]; }
    // The player record's warehouse list.
    nlohmann::json& Warehouse();

    // The prototype (server template) of a kind with that id; null when there is none.
    const nlohmann::json* Prototype(const ParkObjectKind& kind, const std::string& id) const;
    // The park template of the park record ("template_id" among the prototypes' "parks").
    const nlohmann::json* ParkTemplate();

    struct Found {
        const ParkObjectKind* kind = nullptr;
        nlohmann::json* record = nullptr;
    };
    // The placed object with that id, of any kind; {} when none.
    Found FindObject(const std::string& id);
    void AddObject(const ParkObjectKind& kind, nlohmann::json record);
    // False when there is no such object.
    bool RemoveObject(const std::string& id);
    // Notes an object changed other than through FindObject, AddObject or RemoveObject, so that a
    // kept state writes it.
    void NoteChanged(const ParkObjectKind& kind, const nlohmann::json& record);
    // The key a kept state files a placed object under: its id as text, or "#" and the JSON of an
    // id of another form (fixtures hold numbers); empty without an id.
    static std::string ObjectKey(const nlohmann::json& record);

    // The cells a template covers at a reference cell: the "footprints" fixture's width and height
    // ({"<template id>": {"width": w, "height": h}}, 1 x 1 without an entry), swapped for a rotation
    // of 90 or 270 degrees.
    std::vector<GridCell> Footprint(const std::string& templateId, GridCell reference,
                                    std::int64_t rotation) const;
    // The cells a placed record covers. An enclosure with a stored shape ("cells") covers that
    // shape turned by its "Rotation" with its bottom-left cell (least x + y, then least x) on the
    // record's cell; without one, or with one that is no shape, its footprint.
    std::vector<GridCell> OccupiedCells(const ParkObjectKind& kind, const nlohmann::json& record) const;
    // The local cells of a stored enclosure shape (hexadecimal text of raw DEFLATE data of the
    // compact rectangles: a count byte, then per rectangle signed x, signed y, width, height);
    // nullopt for text that is none, or a shape of no cells.
    static std::optional<std::vector<GridCell>> DecodeShape(const std::string& text);

    // Why an animal of the template may not join the enclosure; empty when it may. The enclosure
    // takes one species, of its own type ("allowed_enclosure_type" against the enclosure's "type"),
    // while the others' needed space leaves room for it and they number fewer than its
    // "max_mates". `animalId` (an animal moving in) is not one of the others.
    std::string AnimalRefusal(const std::string& animalTemplateId, const nlohmann::json& enclosure,
                              const std::string& animalId);

    // Inside the 512 x 512 map and inside an extension the park owns (initially unlocked, or listed
    // in "unlocked_extensions").
    bool IsUnlocked(GridCell cell);
    // The id of an object of the layer covering one of the cells; nullopt when they are free (always
    // for animals, which share their ground). The object `ignoreId` (being moved) does not count.
    std::optional<std::string> Occupant(ParkLayer layer, const std::vector<GridCell>& cells,
                                        const std::string& ignoreId = "");

    // The warehouse stack with that id; null when there is none.
    nlohmann::json* WarehouseStack(const std::string& stackId);
    // The stack's "count" (0 when absent).
    std::int32_t StackCount(const nlohmann::json& stack) const;
    // Takes one item out (callers check the count first): "count" down by one, "xp_count" down by
    // one but not below 0.
    void TakeOneFromStack(nlohmann::json& stack);

    // Ids travel as text, as {"$oid": text} or {"$id": text}, or as a whole number, whose decimal
    // text is the id (older records hold such ids; clients send them back as text).
    static std::string IdText(const nlohmann::json& id);
    // 24 lower-case hexadecimal digits, the form of the ids clients make.
    static bool IsClientMadeId(const std::string& id);

private:
    // The account's index, current with its park; null when the park holds records the index cannot
    // stand for (a record without an id, two with one id, a broken footprint), which are then
    // walked as they lie.
    ParkIndex* Index();
    void BuildIndex(ParkIndex& index);
    // The record of an indexed object; null, and the index dropped, when the list no longer holds
    // it there.
    nlohmann::json* IndexedRecord(ParkIndex& index, std::uint32_t slot);
    void RemoveIndexed(ParkIndex& index, std::uint32_t slot);
    std::optional<std::string> OccupantByWalk(ParkLayer layer, const std::vector<GridCell>& cells,
                                              const std::string& ignoreId);
    Found FindObjectByWalk(const std::string& id);

    ServerState& _state;
    nlohmann::json& _account;
};

} // namespace mirelon::localserver
