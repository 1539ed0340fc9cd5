/*
 * Plays one screen of a chain through a sequence that changes opacity and at last raises sendNext.
 * Show builds the sequence; Update copies opacity to the Visual and turns sendNext into a Show
 * message for the next object. A skip drops the sequence and travels on as the text "skip" until
 * an end screen enables the title instead. Start must run before the chain moves on, since it
 * finds the next object's id.
 */
#include "menus/SplashScreen.h"

#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "menus/MenuInput.h"
#include "menus/MenuSequence.h"
#include "menus/MenusComponents.h"
#include "menus/StartGame.h"
#include "visuals/Visual.h"

using namespace Orvane;

void SplashScreen::Reset() {
    nextName.clear();
    nextId = 0;
    opacity = 0;
    sendNext = master = end = skipped = started = false;
    sequence = 0;
    skippable = true;
    creditsEnd = false;
    waitTime = 2;
}

void SplashScreen::Read(rapidxml::xml_node<>* element) {
    for (auto* p = FirstElement(element); p; p = NextElement(p)) {
        if (IsSkippable(p)) continue;
        const std::string key = PropertyKey(p);
        if (key == "nextObj") nextName = ReadText(p);
        if (key == "master") master = ReadBool(p);
        if (key == "end") end = ReadBool(p);
        if (key == "creditsEnd") creditsEnd = ReadBool(p);
        if (key == "skippable") skippable = ReadBool(p);
        if (key == "waitTime") waitTime = ReadFloat(p);
    }
}

Visual* SplashScreen::OwnVisual() const {
    return owner ? owner->GetComponentAs<Visual>("Visual") : nullptr;
}

void SplashScreen::Start() {
    // An id that is already set is kept; only 0 leads to a lookup by name.
    if (nextId == 0 && gObjectManager) nextId = gObjectManager->FindIdByName(nextName);
    if (Visual* visual = OwnVisual()) opacity = visual->sprite.command.opacity;
}

void SplashScreen::Shutdown() {
    // The sequence's steps hold pointers to this component's opacity and sendNext, so it must not
    // outlive the component.
    RemoveSequence(sequence);
}

void SplashScreen::PostNext(const std::string& text) {
    if (!gMessageManager) return;
    // A next object that is gone makes a broadcast, which nobody takes.
    Object* next = gObjectManager ? gObjectManager->FindById(nextId) : nullptr;
    gMessageManager->Post(this, MessageType::Show, text, next);
}

void SplashScreen::EnableTitle() {
    Object* title = gObjectManager ? gObjectManager->FindByName("startGame") : nullptr;
    if (auto* start = title ? title->GetComponentAs<StartGame>("StartGame") : nullptr)
        start->inputEnabled = true;
}

void SplashScreen::HandleMessage(const Message& message) {
    if (message.type == MessageType::Show) Show(message.text);
}

void SplashScreen::Show(const std::string& text) {
    // Removed first, so that steps from an earlier Show cannot go on writing opacity or raise
    // sendNext later.
    RemoveSequence(sequence);
    if (text == "skip") {
        opacity = 0;
        if (end)
            EnableTitle();
        else
            PostNext("skip");
        return;
    }
    // Fades begin at what the Visual shows now, which lets a screen that is already visible fade
    // out without a jump.
    if (Visual* visual = OwnVisual()) opacity = visual->sprite.command.opacity;
    if (end) {
        // The title takes input at once, while this screen is still fading; an end screen posts
        // nothing from here.
        ReplaceSequence(sequence, owner, {new Transition<float>(&opacity, 0.0f, 1, kLinear)});
        EnableTitle();
    } else if (creditsEnd) {
        // The wait comes after the fade, so the hold is spent with this screen gone before the
        // next one is told to show.
        ReplaceSequence(sequence, owner,
                        {new Transition<float>(&opacity, 0.0f, 1, kLinear), new Delay(waitTime),
                         new SetProperty<bool>(&sendNext, true)});
    } else {
        ReplaceSequence(sequence, owner,
                        {new Transition<float>(&opacity, 1, 1, kLinear), new Delay(waitTime),
                         new Transition<float>(&opacity, 0.0f, 1, kLinear),
                         new SetProperty<bool>(&sendNext, true)});
    }
}

bool SplashScreen::SkipPressed() const {
    return MenuKeyPressed(MenuKey::Enter) || MenuKeyPressed(MenuKey::Space) ||
           MenuKeyPressed(MenuKey::Escape) || (gInput && gInput->clicked) ||
           MenuPadPressed(PadButton::A) || MenuPadPressed(PadButton::Start);
}

void SplashScreen::Update() {
    // Only the master starts unasked, on its first update; started keeps later updates from
    // restarting the fade.
    if (master && !started) {
        Show("");
        started = true;
    }
    // The skipped flag lets this screen answer one press only until Reset clears it.
    if (skippable && SkipPressed() && !skipped) {
        RemoveSequence(sequence);
        opacity = 0;
        PostNext("skip");
        skipped = true;
        if (gGraphics) gGraphics->fadeLevel = 0;
    }
    // The sequence only sets the flag; the message is posted here and the flag cleared, so one
    // finished sequence makes one message.
    if (sendNext) {
        PostNext("");
        sendNext = false;
    }
    // Comes last, so a start or skip handled above already shows in this update.
    if (Visual* visual = OwnVisual()) {
        visual->sprite.command.opacity = opacity;
        // A screen faded out is not drawn at all: full-view layers are dear to a software
        // renderer.
        visual->sprite.visible = opacity > 0;
    }
}

namespace Orvane {

Component* MakeSplashScreen() {
    return new SplashScreen;
}

}  // namespace Orvane
