// Boxes that a change greys while they are ticked. A check box of the document pages that has
// an explanation of its own (its information message: why the model's rules may grey it) is
// not left ticked and grey by another choice: the change that greys it clears it, and the
// person is told which setting went off and why. A box the model's own warning turned off in
// answer to a message the person saw is not told twice; a box the model's actions cleared
// without a word is told as well, unless a preset chosen cleared it.
#pragma once

#include <platform/windows.h>

#include <vector>

#include "qsvl/context.h"

// The explanation after which the boxes a change turned off are listed: "%s" stands for the
// box's information message.
constexpr UINT kUiMsgBoxTurnedOff = 14130;

// Watches the ticked boxes around one change of a control. Only the outermost watch of a
// change acts: the changes the change cycle makes itself (the paper a tray brings) are part of
// the change that caused them.
class UiGreyedBoxWatch {
public:
    UiGreyedBoxWatch(SettingsContext* ctx, PageEntry* page, const ControlEntry* changed);
    ~UiGreyedBoxWatch();
    UiGreyedBoxWatch(const UiGreyedBoxWatch&) = delete;
    UiGreyedBoxWatch& operator=(const UiGreyedBoxWatch&) = delete;

    // After the change: clears the boxes it greyed and tells the person, over the window.
    void Settle(HWND owner);

private:
    struct Box {
        PageEntry* page;
        ControlEntry* entry;
        bool told;
    };
    friend class UiToldBoxes;
    SettingsContext* ctx_;
    bool active_;
    bool presetLoaded_ = false;
    std::vector<Box> boxes_;
};

// Around the resolution of a warning the person was shown: the boxes the resolution turns off
// count as told.
class UiToldBoxes {
public:
    explicit UiToldBoxes(SettingsContext* ctx);
    ~UiToldBoxes();
    UiToldBoxes(const UiToldBoxes&) = delete;
    UiToldBoxes& operator=(const UiToldBoxes&) = delete;

private:
    SettingsContext* ctx_;
    std::vector<bool> ticked_;
};
