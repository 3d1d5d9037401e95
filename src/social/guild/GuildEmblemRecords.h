/*
 * Holds a guild emblem as four layers, each a part id with two colours, and maps them to the field
 * names used in messages. Readers and editors work through the two interfaces, while the value
 * classes own the data. The accessors hand out references into the object, so an edit made through
 * them changes the emblem directly; take a Clone first to edit without touching the original.
 */
#pragma once

#include "ui/widgets/VOColour.h"

#include <string>

namespace mirelon::social {

class IEmblemPartInfo {
public:
    // Virtual, so an implementation can be destroyed through a pointer to the interface.
    virtual ~IEmblemPartInfo() = default;
    virtual const std::string& EmblemId() const = 0;
    // The colours are returned as changeable references, which is why these two getters are not
    // const while the id's is.
    virtual ui::IColour& PrimaryColour() = 0;
    virtual ui::IColour& SecondaryColour() = 0;
};

// One layer of a guild emblem: a part id with its two colours.
class VOEmblemPartInfo : public IEmblemPartInfo {
public:
    template <class V> void Visit(V& v) {
        v("emblem_id", EmblemIdImpl);
        v("primary_colour", PrimaryColourImpl);
        v("secondary_colour", SecondaryColourImpl);
    }
    const std::string& EmblemId() const override { return EmblemIdImpl; }
    ui::IColour& PrimaryColour() override { return PrimaryColourImpl; }
    ui::IColour& SecondaryColour() override { return SecondaryColourImpl; }
    // Copies field by field, so a field added to the class must be added here and in Visit, or the
    // copy keeps its default.
    VOEmblemPartInfo Clone() const {
        VOEmblemPartInfo copy;
        copy.EmblemIdImpl = EmblemIdImpl;
        copy.PrimaryColourImpl = PrimaryColourImpl.Clone();
        copy.SecondaryColourImpl = SecondaryColourImpl.Clone();
        return copy;
    }

    std::string EmblemIdImpl;
    ui::VOColour PrimaryColourImpl;
    ui::VOColour SecondaryColourImpl;
};

class IEmblemInfo {
public:
    virtual ~IEmblemInfo() = default;
    virtual IEmblemPartInfo& EmblemBaseBg() = 0;
    virtual IEmblemPartInfo& EmblemBase() = 0;
    virtual IEmblemPartInfo& EmblemIcon() = 0;
    virtual IEmblemPartInfo& EmblemOverlay() = 0;
};

// A guild emblem: four layers, the payload of "setEmblem" and the answer of "refreshEmblem".
class VOEmblemInfo : public IEmblemInfo {
public:
    template <class V> void Visit(V& v) {
        v("emblem_base_bg", EmblemBaseBgImpl);
        v("emblem_base", EmblemBaseImpl);
        v("emblem_icon", EmblemIconImpl);
        v("emblem_overlay", EmblemOverlayImpl);
    }
    // The layer is returned as its interface and lives only as long as this emblem.
    IEmblemPartInfo& EmblemBaseBg() override { return EmblemBaseBgImpl; }
    IEmblemPartInfo& EmblemBase() override { return EmblemBaseImpl; }
    IEmblemPartInfo& EmblemIcon() override { return EmblemIconImpl; }
    IEmblemPartInfo& EmblemOverlay() override { return EmblemOverlayImpl; }
    // Each layer cloned: changing the copy's colours leaves this one as it is.
    VOEmblemInfo Clone() const {
        VOEmblemInfo copy;
        copy.EmblemBaseBgImpl = EmblemBaseBgImpl.Clone();
        copy.EmblemBaseImpl = EmblemBaseImpl.Clone();
        copy.EmblemIconImpl = EmblemIconImpl.Clone();
        copy.EmblemOverlayImpl = EmblemOverlayImpl.Clone();
        return copy;
    }

    VOEmblemPartInfo EmblemBaseBgImpl;
    VOEmblemPartInfo EmblemBaseImpl;
    VOEmblemPartInfo EmblemIconImpl;
    VOEmblemPartInfo EmblemOverlayImpl;
};

} // namespace mirelon::social
