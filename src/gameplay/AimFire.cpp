/*
 * Aims and launches through the sibling Glimmet. Start turns the settings from Read into
 * allowedAngles, shows the matching arc images and chooses between two modes. With one allowed
 * angle, Update fires along the stored aimX and aimY; otherwise Aim snaps the movement input with
 * SnapAngle, checks it against allowedAngles when limitAngles is set, and moves the pointer
 * images. Nothing is fired unless `armed` is set and a Glimmet was found, and Released clears
 * `armed`. Angles are in degrees, and allowedAngles holds 180 in place of -180.
 */
#include "gameplay/AimFire.h"

#include <cmath>
#include <map>

#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Glimmet.h"
#include "gameplay/TempInput.h"
#include "visuals/ImageAttachList.h"

using Orvane::MessageType;

namespace {

const std::map<int, std::string>& ArcImageNames() {
    static const std::map<int, std::string> names = {
        {0, "arc0"},      {45, "arc45"},     {90, "arc90"},   {135, "arc135"}, {180, "arc180"},
        {-180, "arc180"}, {-135, "arc-135"}, {-90, "arc-90"}, {-45, "arc-45"},
    };
    return names;
}

// Input directions come rounded to six decimals; without this margin a direction meant as
// exactly -22 degrees could floor to -23.
constexpr double kAngleMargin = 1e-4;
// One turn of 45-degree steps: a range that has not met its end by then never will.
constexpr int kStepsInATurn = 8;

}  // namespace

void ShowImage(ImageAttach* image, bool show) {
    // Null is accepted, so callers can pass image pointers unchecked.
    if (!image) return;
    image->shown = show;
    image->sprite.visible = show && image->initiallyVisible;
}

void AimFire::Reset() {
    limitAngles = false;
    angleFrom = angleTo = 0;
    singleAngle = false;
    armed = false;
    allowedAngles.clear();
    angle0 = true;
    angle45 = false;
    useAngleRange = true;
    angle90 = angle135 = angle180 = false;
    angleMinus135 = angleMinus90 = angleMinus45 = false;
}

void AimFire::Read(rapidxml::xml_node<>* element) {
    const std::map<std::string, bool*> flags = {
        {"limitAngles", &limitAngles}, {"useAngleRange", &useAngleRange},
        {"angle0", &angle0},           {"angle45", &angle45},
        {"angle90", &angle90},         {"angle135", &angle135},
        {"angle180", &angle180},       {"angle-135", &angleMinus135},
        {"angle-90", &angleMinus90},   {"angle-45", &angleMinus45},
    };
    Orvane::ForEachProperty(element, [&](const std::string& key, rapidxml::xml_node<>* p) {
        auto flag = flags.find(key);
        if (flag != flags.end()) *flag->second = Orvane::ReadBool(p);
        if (key == "angleFrom") angleFrom = Orvane::ReadInt(p);
        if (key == "angleTo") angleTo = Orvane::ReadInt(p);
    });
}

std::string AimFire::ArcImageName(int degrees) {
    const auto& names = ArcImageNames();
    auto found = names.find(degrees);
    return found == names.end() ? std::string() : found->second;
}

// Floors to a whole degree, then lets the remainder pick the nearer multiple: 68 leaves 23 and
// goes up to 90, 67 leaves 22 and goes down to 45. On the negative side -23 goes to -45 and -22 to
// 0. From -158 down it gives -180, which Aim turns into 180.
int AimFire::SnapAngle(float x, float y) {
    const double raw =
        std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / Orvane::PI;
    // Converting a NaN to int is undefined, so such input counts as 0 degrees.
    if (std::isnan(raw)) return 0;
    const int a = static_cast<int>(std::floor(raw + kAngleMargin));
    const int q = a % 45;  // the sign of a
    if (a >= 0) return q > 22 ? a - q + 45 : a - q;
    return q < -22 ? a - q - 45 : a - q;
}

void AimFire::Start() {
    // Found first, because AllowAngle shows the arc images through it.
    imageList = Orvane::SiblingOf<ImageAttachList>(*this, "ImageAttachList");
    glimmet_ = Orvane::SiblingOf<Glimmet>(*this, "Glimmet");
    if (!glimmet_) Orvane::ReportMissingSibling(*this, "Glimmet");
    if (!limitAngles) {
        angleFrom = 45;  // the range below then covers all eight directions
        angleTo = 0;
    }
    // The single flags count only when limitAngles is set and useAngleRange is not. Without
    // limitAngles the range from 45 to 0 yields 45, 90, 135, 180, -135, -90, -45 and 0.
    if (limitAngles && !useAngleRange) {
        const std::pair<bool, float> flags[] = {
            {angle0, 0},     {angle45, 45},         {angle90, 90},       {angle135, 135},
            {angle180, 180}, {angleMinus135, -135}, {angleMinus90, -90}, {angleMinus45, -45},
        };
        for (const auto& [set, degrees] : flags)
            if (set) AllowAngle(degrees);
    } else {
        AllowRange();
    }
    if (imageList) {
        pointer = imageList->Find("pointer");
        radialPointer = imageList->Find("radialPointer");
        radial = imageList->Find("radial");
        ShowImage(radialPointer, false);
        ShowImage(radial, false);
    }
    singleAngle = allowedAngles.size() == 1;
    // The pointer is turned once here, as Update does not call Aim for a single angle.
    if (singleAngle) {
        const Orvane::Point d = Orvane::DirectionFromDegrees(*allowedAngles.begin());
        aimX = d.x;
        aimY = d.y;
        ShowImage(pointer, true);
        if (pointer) pointer->sprite.localRotation = *allowedAngles.begin();
    } else {
        ShowImage(pointer, false);
    }
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, MessageType::CapturedBy);
        Orvane::gMessageManager->Subscribe(this, MessageType::Released);
    }
}

// From angleFrom in steps of 45 degrees, wrapping past 180, up to angleTo.
void AimFire::AllowRange() {
    float a = static_cast<float>(angleFrom);
    int steps = 0;
    // The end is left to the call after the loop, so equal ends allow one angle. From -45 to 45
    // the loop adds -45 and 0. From 10 to 0 it never meets the end: after eight angles it reports
    // the range and stops.
    while (a != static_cast<float>(angleTo)) {
        if (steps++ == kStepsInATurn) {
            Orvane::ReportProblem(*this, "angleTo " + std::to_string(angleTo) +
                                             " is not reached from angleFrom " +
                                             std::to_string(angleFrom) +
                                             " in 45-degree steps; the range stops after a turn");
            break;
        }
        AllowAngle(a);
        a += 45;
        // 225 becomes -135, the form in which SnapAngle gives that direction.
        if (a > 180) a -= 360;
    }
    // Also runs after the early stop, so angleTo is allowed even when the steps miss it.
    AllowAngle(static_cast<float>(angleTo));
}

void AimFire::AllowAngle(float degrees) {
    allowedAngles.insert(degrees == -180 ? 180 : degrees);  // the aim says 180 for both
    // Only whole angles of a half turn either way have arcs; others (ends beyond the range of
    // int among them) are not converted.
    if (!imageList || !(std::fabs(degrees) <= 180) || std::trunc(degrees) != degrees) return;
    const std::string name = ArcImageName(static_cast<int>(degrees));
    if (!name.empty()) ShowImage(imageList->Find(name), true);
}

void AimFire::HandleMessage(const Orvane::Message& message) {
    if (message.type == MessageType::CaptureMade) {
        if (!message.sender || !message.sender->GetComponent("Player")) return;
        armed = true;
        if (allowedAngles.size() > 1) ShowImage(radial, true);
    } else if (message.type == MessageType::Released) {
        armed = false;
        ShowImage(radial, false);
        // A single allowed angle keeps its pointer in view, since only Start shows it in that
        // mode.
        if (!singleAngle) ShowImage(pointer, false);
        ShowImage(radialPointer, false);
    }
}

void AimFire::Update() {
    if (!armed || !glimmet_) return;
    if (singleAngle) {
        if (Orvane::FirePressed()) Fire(aimX, aimY);
        return;
    }
    Aim();
}

void AimFire::Aim() {
    const Orvane::Point input = Orvane::GetMovementInput();
    // Without a direction there is no shot either, even if fire is pressed.
    if (Orvane::VectorLength(input) == 0) {
        ShowImage(pointer, false);
        ShowImage(radialPointer, false);
        return;
    }
    ShowImage(radialPointer, true);
    if (radialPointer)
        radialPointer->sprite.localRotation =
            Orvane::RadiansToDegrees(std::atan2(input.y, input.x));
    int s = SnapAngle(input.x, input.y);
    // SnapAngle can give either sign for straight left, while allowedAngles holds only 180.
    if (s == -180) s = 180;
    // A direction that is not allowed still turns the radial pointer, but hides the snapped one
    // and fires nothing.
    if (limitAngles && allowedAngles.count(static_cast<float>(s)) == 0) {
        ShowImage(pointer, false);
        return;
    }
    ShowImage(pointer, true);
    if (pointer) pointer->sprite.localRotation = static_cast<float>(s);
    if (Orvane::FirePressed()) {
        const Orvane::Point d = Orvane::DirectionFromDegrees(static_cast<float>(s));
        Fire(d.x, d.y);
    }
}

// Relies on the check of glimmet_ in Update; `armed` is not changed here.
void AimFire::Fire(float x, float y) {
    glimmet_->Launch(x, y);
}

namespace Orvane {

Component* MakeAimFire() {
    return new ::AimFire;
}

}  // namespace Orvane
