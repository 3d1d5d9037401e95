/*
 * Pairs each enumerator with a hand-written string in a compile-time table, one explicit
 * specialisation of EnumNames per enumeration, so generic code can pick the right table from the
 * enumeration's type alone. The specialisations sit in the json namespace because they have to be
 * declared in a namespace that encloses the primary template. They must also be seen before any
 * code that would instantiate EnumNames for the same type, so this header has to come ahead of
 * such uses. Nothing here derives a string from its enumerator: renaming an enumerator leaves the
 * text as it was, and a new enumerator has no name until a row is added.
 */
#pragma once

// The text names of the UI toolkit's enumerations, for every file that registers components
// whose fields hold them (a control subclass reads its base's transition and navigation).

#include "platform/json/EnumNames.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiTypes.h"

namespace mirelon::platform::json {

template <> struct EnumNames<TextAnchor> {
    // The array bound comes from the initialiser, so adding a row needs no count changed
    // elsewhere. A static constexpr member is implicitly inline, which lets several source files
    // include this table without duplicate definitions.
    static constexpr EnumMember<TextAnchor> Members[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
};
// FitMode is nested in ContentSizeFitter, so it can be named only once that class is fully
// defined; a forward declaration of the class would not do.
template <> struct EnumNames<ContentSizeFitter::FitMode> {
    static constexpr EnumMember<ContentSizeFitter::FitMode> Members[] = {
        {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
        {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}};
};
template <> struct EnumNames<InputContentType> {
    static constexpr EnumMember<InputContentType> Members[] = {{InputContentType::Standard, "Standard"},
                                                               {InputContentType::Password, "Password"}};
};
template <> struct EnumNames<ImageType> {
    static constexpr EnumMember<ImageType> Members[] = {{ImageType::Simple, "Simple"},
                                                        {ImageType::Sliced, "Sliced"},
                                                        {ImageType::Tiled, "Tiled"},
                                                        {ImageType::Filled, "Filled"}};
};
template <> struct EnumNames<SelectableTransition> {
    static constexpr EnumMember<SelectableTransition> Members[] = {
        {SelectableTransition::None, "None"},
        {SelectableTransition::ColorTint, "ColorTint"},
        {SelectableTransition::SpriteSwap, "SpriteSwap"},
        {SelectableTransition::Animation, "Animation"}};
};
// Tables are chosen by type, so equal strings in different ones do not clash: "None" is also a
// SelectableTransition name, and "Horizontal" also a GridAxis name.
template <> struct EnumNames<NavigationMode> {
    static constexpr EnumMember<NavigationMode> Members[] = {{NavigationMode::None, "None"},
                                                             {NavigationMode::Horizontal, "Horizontal"},
                                                             {NavigationMode::Vertical, "Vertical"},
                                                             {NavigationMode::Automatic, "Automatic"},
                                                             {NavigationMode::Explicit, "Explicit"}};
};
template <> struct EnumNames<ScrollbarDirection> {
    static constexpr EnumMember<ScrollbarDirection> Members[] = {
        {ScrollbarDirection::LeftToRight, "LeftToRight"},
        {ScrollbarDirection::RightToLeft, "RightToLeft"},
        {ScrollbarDirection::BottomToTop, "BottomToTop"},
        {ScrollbarDirection::TopToBottom, "TopToBottom"}};
};
template <> struct EnumNames<GridCorner> {
    static constexpr EnumMember<GridCorner> Members[] = {{GridCorner::UpperLeft, "UpperLeft"},
                                                         {GridCorner::UpperRight, "UpperRight"},
                                                         {GridCorner::LowerLeft, "LowerLeft"},
                                                         {GridCorner::LowerRight, "LowerRight"}};
};
template <> struct EnumNames<GridAxis> {
    static constexpr EnumMember<GridAxis> Members[] = {{GridAxis::Horizontal, "Horizontal"},
                                                       {GridAxis::Vertical, "Vertical"}};
};
template <> struct EnumNames<GridConstraint> {
    static constexpr EnumMember<GridConstraint> Members[] = {
        {GridConstraint::Flexible, "Flexible"},
        {GridConstraint::FixedColumnCount, "FixedColumnCount"},
        {GridConstraint::FixedRowCount, "FixedRowCount"}};
};

// The mode decides how UiSystem treats a root canvas. With ScreenSpaceOverlay its rectangle is
// fitted to the screen on each pass: at scale factor 2, a 1920 by 1080 screen gives a size of 960
// by 540 and a local scale of 2. With WorldSpace that sizing is skipped, and the canvas is left
// out of the draw order while it has no view camera.
template <> struct EnumNames<RenderMode> {
    static constexpr EnumMember<RenderMode> Members[] = {
        {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"}, {RenderMode::WorldSpace, "WorldSpace"}};
};
template <> struct EnumNames<ScaleMode> {
    static constexpr EnumMember<ScaleMode> Members[] = {
        {ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};
template <> struct EnumNames<ScreenMatchMode> {
    static constexpr EnumMember<ScreenMatchMode> Members[] = {
        {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {ScreenMatchMode::Expand, "Expand"},
        {ScreenMatchMode::Shrink, "Shrink"}};
};

} // namespace mirelon::platform::json
