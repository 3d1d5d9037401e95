#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mirelon::park {

class ParkObjectDataProvider;

// A moved or rotated object: the data provider has already written the new cell, rotation and
// flip into the record. Instant.
class UpdateEntityCommand : public server::AbstractCommand {
public:
    UpdateEntityCommand(std::string name, ParkObjectDataProvider& dataProvider);

    std::string CommandName() const override { return _name; }

    template <class V> void VisitCommon(V& v) {
        v("prototype_id", _prototypeId);
        v("cell_x", _cellX);
        v("cell_y", _cellY);
        v("rotation", _rotation);
        v("instance_id", _instanceId);
        // Text, unlike the number the create commands send.
        v("scale", _scale);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void WritePayload(platform::json::Writer& writer) override { VisitCommon(writer); }

    ParkObjectDataProvider& _dataProvider;

private:
    std::string _name;
    std::string _prototypeId;
    std::int32_t _cellX = 0;
    std::int32_t _cellY = 0;
    std::int32_t _rotation = 0;
    std::string _instanceId;
    std::string _scale = "1";
};

// An animal, enclosure object or enclosure decoration moved: when its record names another
// enclosure than the one holding it, it changes enclosure. A record naming an enclosure the park
// does not hold leaves the object in none, with a warning.
class UpdateEnclosureMemberCommand : public UpdateEntityCommand {
public:
    enum class Member { Animal, EnclosureObject, EnclosureDecoration };

    UpdateEnclosureMemberCommand(std::string name, ParkObjectDataProvider& dataProvider, Member member);

    template <class V> void VisitMember(V& v) { v("enclosure_instance_id", _enclosureInstanceId); }

protected:
    void ExecuteCommand() override;
    void WritePayload(platform::json::Writer& writer) override {
        VisitCommon(writer);
        VisitMember(writer);
    }

private:
    void Reregister();

    Member _member;
    std::string _enclosureInstanceId;
};

// An enclosure moved: the positions of everything it holds go along.
class UpdateEnclosureCommand : public UpdateEntityCommand {
public:
    struct Position {
        std::int32_t X = 0;
        std::int32_t Y = 0;
        template <class V> void Visit(V& v) {
            v("X", X);
            v("Y", Y);
        }
    };

    using UpdateEntityCommand::UpdateEntityCommand;

    template <class V> void VisitContents(V& v) {
        v("animal_positions", _animalPositions);
        v("enclosure_object_positions", _objectPositions);
        v("enclosure_decoration_positions", _decorationPositions);
    }

protected:
    void ExecuteCommand() override;
    void WritePayload(platform::json::Writer& writer) override {
        VisitCommon(writer);
        VisitContents(writer);
    }

private:
    std::vector<Position> _animalPositions;
    std::vector<Position> _objectPositions;
    std::vector<Position> _decorationPositions;
};

} // namespace mirelon::park
