/*
 * Names the sound clips as compile-time strings for the string-based calls of the sound service.
 * Several constants hold the same text, and once one is passed on, only that text is left to tell
 * one request from another. Replacing a clip therefore means changing each constant that carries
 * its name.
 */
#pragma once

namespace mirelon::presentation {

// The clip names callers play; several names share one clip.
struct Sounds {
    // These are pointers to literals, so compare them by content, for example as std::string: ==
    // on two const char* compares addresses, and equal literals need not share one.
    static constexpr const char* AMBIENT = "tropical_birds_ambient_loop";
    static constexpr const char* BACKGROUND = "magic_night_orchestral_loop";
    static constexpr const char* COLLECT_MONEY = "ka_ching_sound";
    static constexpr const char* HANDLE_WATER = "water-splash";
    static constexpr const char* SWEEPE_WASTE = "broom_sweeping_34";
    static constexpr const char* EMPTY_DUSTBIN = "garbagerecycle-bin";
    static constexpr const char* GAIN_XP = "scoring_point";
    static constexpr const char* PLACE_DECO = "gangland_stomp_nova_sound";
    static constexpr const char* FINISH_CONSTRUCTION_1 = "saw_cut_wood";
    static constexpr const char* FINISH_CONSTRUCTION_2 = "hammer_wood";
    static constexpr const char* HANDLE_TOILET = "card_swipe";
    static constexpr const char* FEED = "spilling_gravel_plastic_bucket";
    static constexpr const char* PLAY = "ratchet_wrench_05";
    static constexpr const char* CLEAN_ENCLOSURE = "magic_source_water_14";
    // CLICK and OPEN_POPUP hold the same string, so CancelSound cannot tell the three apart. A new
    // clip set here leaves the other two on the old one.
    static constexpr const char* OK = "back-button-03";
    static constexpr const char* BACK = "button_tap_appsuimenu";
    // Shares its clip with CLOSE_POPUP, under the same rule as OK and CLICK.
    static constexpr const char* Start_Swipe = "button_tap_2_appsgamesui";
    static constexpr const char* CLICK = "back-button-03";
    static constexpr const char* READY = "text_notification_phone_sound";
    static constexpr const char* INTRO = "grab_foley_paper_item_pick_rus";
    static constexpr const char* CLOSE_POPUP = "button_tap_2_appsgamesui";
    static constexpr const char* OPEN_POPUP = "back-button-03";
    static constexpr const char* NEW_QUEST = "correct_answer_2_ping";
    static constexpr const char* START_QUEST = "writing_pen";
    static constexpr const char* FINISH_QUEST = "victory_fanfare_01";
    static constexpr const char* ACHIEVMENT = "ta_da";
    static constexpr const char* PLACE_DINO = "tribal_win_02";
    static constexpr const char* LEVELUP = "crowd_cheering_success_applaus";
    static constexpr const char* CLOCK_TICKING = "clock_ticking2";
    static constexpr const char* BOOSTER_BACKGROUND = "tvdocumentary-competition-symp";
    static constexpr const char* CHEST_OPEN = "quest-game-door-wood-chest-open";
    static constexpr const char* CROWD_OH = "crowdreaction-oh";
    static constexpr const char* CARDS_WHOOSH = "forward-whoosh-paper-11";
    static constexpr const char* UNCOVER_COMMON = "1st-level-soft-magical-winning";
    static constexpr const char* UNCOVER_RARE = "3rd-level-win-swoosh-hit-collect";
    static constexpr const char* UNCOVER_EPIC = "4th-level-epic-winning-collect";
    // Same string as UNCOVER_EPIC, so both reveals sound alike; a clip of its own needs only this
    // line changed.
    static constexpr const char* UNCOVER_LEGENDARY = "4th-level-epic-winning-collect";
    static constexpr const char* GROUP_YEAH = "family-group-yeah";
    static constexpr const char* ICE_BREAK = "ice-break";
    static constexpr const char* DRAG_WET_PLOP = "explainer-video-ui-button-wet-";
};

} // namespace mirelon::presentation
