#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {

// One client session, named by the "PHPSESSID" cookie.
struct Session {
    std::string id;
    nlohmann::json data = nlohmann::json::object();
};

// A park object a call may have changed: ParkStore notes every object it hands out, adds or
// removes, so that a kept state writes those rows after the call and no others.
struct ObjectChange {
    const nlohmann::json* account = nullptr; // the account document of documents["accounts"]
    std::string list;                        // the park record's list ("Buildings")
    std::string id;
};

struct ParkIndex;

// ParkStore's lookup tables of the parks it has served, by account document (see ParkStore). They
// point into the documents, so a copied state starts without them, and a state changed or loaded
// from outside a call must drop them (Forget).
class ParkIndexes {
public:
    ParkIndexes() = default;
    ParkIndexes(const ParkIndexes&) {}
    ParkIndexes& operator=(const ParkIndexes&) {
        Forget();
        return *this;
    }
    ParkIndexes(ParkIndexes&&) noexcept = default;
    ParkIndexes& operator=(ParkIndexes&&) noexcept = default;
    ~ParkIndexes() = default;

    void Forget() { _byAccount.clear(); }
    std::shared_ptr<ParkIndex>& For(const nlohmann::json& account) { return _byAccount[&account]; }

private:
    std::map<const nlohmann::json*, std::shared_ptr<ParkIndex>> _byAccount;
};

// Everything the server knows, as plain JSON documents: each fixture file "<name>.json" of the
// fixture folder becomes documents["<name>"].
struct ServerState {
    nlohmann::json documents = nlohmann::json::object();
    std::vector<ObjectChange> changedObjects;
    // The JSON text of park records the park answers wrote, by record. It holds only while no
    // call that may change a park has run since: the dispatcher empties it before every other call
    // and after it (before the state store writes what the call changed), and whenever the state
    // is changed or loaded from outside a call.
    std::map<const nlohmann::json*, std::shared_ptr<const std::string>> parkTexts;
    // The text of the "complete_park" fixture, made whenever the state is set or loaded from
    // outside a call (calls never change the fixture). A new player's park starts as a copy of the
    // fixture, so its first answer takes this text instead of writing a megabyte anew.
    std::shared_ptr<const std::string> fixtureParkText;
    ParkIndexes parkIndexes;

    // Makes fixtureParkText from the current fixture (none when there is no fixture park).
    void NoteFixturePark();

    // Throws std::runtime_error naming the file when the folder is missing or a file is not JSON.
    static ServerState FromFixtures(const std::filesystem::path& folder);

    // Lays the "<name>.json" files of a second folder over the documents: an object is merged
    // into the document of its name as a JSON merge patch (members replaced, null removes), any
    // other value replaces it. A run can so change one setting of a fixture without a copy of
    // the whole file. Throws as FromFixtures does; the documents are unchanged then.
    void LayOver(const std::filesystem::path& folder);
};

} // namespace mirelon::localserver
