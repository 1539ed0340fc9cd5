// The Camera seen through the renderer: the frame is drawn through the active camera's
// Spacial, so what lies in the camera's room shows and the room beside it does not.
#include "../graphics/GLTestWindow.h"
#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlFile.h"
#include "visuals/Camera.h"
#include "world/RoomManager.h"

namespace {

// The test loads a camera and a player from XML, lets the camera place its Spacial, draws two
// quads through the renderer and reads the window's pixels back. The fixture sets up two rooms
// side by side, each 1920 x 1080, the second at scale 1.25, and points the engine's globals at its
// own members. One Step has to follow Start before drawing, because the renderer sees the camera's
// place only once the Spacial has committed it.
class CameraFrame : public glt::GLTest {
protected:
    Orvane::ObjectManager objects;
    Orvane::RoomManager rooms;
    Orvane::MessageManager messages;
    Orvane::DostepSequencer sequencer;

    void SetUp() override {
        Open(1280, 720);
        Orvane::gGraphics = &graphics;
        Orvane::gObjectManager = &objects;
        Orvane::gRoomManager = &rooms;
        Orvane::gMessageManager = &messages;
        Orvane::gSequencer = &sequencer;
        for (int i = 0; i < 2; ++i) {
            Orvane::RoomRecord room;
            room.properties.originX = 1920.0f * i;
            room.properties.boundRight = 1920;
            room.properties.boundBottom = 1080;
            room.properties.cameraScale = room.properties.cameraScaleEnd = i ? 1.25f : 1;
            rooms.rooms.push_back(room);
        }
    }
    // The objects go first, while the globals still point at live managers, and the pointers are
    // cleared before the members they refer to are destroyed.
    void TearDown() override {
        objects.DestroyAll();
        messages.Clear();
        Orvane::gObjectManager = nullptr;
        Orvane::gRoomManager = nullptr;
        Orvane::gMessageManager = nullptr;
        Orvane::gSequencer = nullptr;
        Orvane::gGraphics = nullptr;
    }

    Orvane::Object* Add(int id, const std::string& name, const std::string& xml) {
        Orvane::XmlFile file;
        EXPECT_TRUE(file.Parse(xml, name)) << file.error();
        auto* object = new Orvane::Object;
        // The id has to be in place before the XML is loaded: a camera with tryActive claims the
        // view during the load, under its object's id.
        object->id = id;
        objects.LoadObject(*object, file.root());
        object->name = name;
        objects.AddLive(object);
        return object;
    }
    void Step() {
        sequencer.Update();
        objects.Update();
        messages.Dispatch();
    }
};

TEST_F(CameraFrame, TheSecondRoomShowsThroughTheCameraThatFollowsThePlayer) {
    rooms.currentRoom = 1;
    Add(1, "camera", R"(<Object>
        <Component type="Spacial">
            <Property key="size"><Property key="x">1280</Property><Property key="y">720</Property></Property>
            <Property key="offset"><Property key="x">640</Property><Property key="y">360</Property></Property>
        </Component>
        <Component type="Camera">
            <Property key="target">player</Property>
            <Property key="tryActive">true</Property>
        </Component></Object>)");
    Add(2, "player", R"(<Object><Component type="Spacial">
            <Property key="position"><Property key="x">2120</Property><Property key="y">540</Property></Property>
        </Component></Object>)");
    // The claim is made by the load alone, before Start has run.
    ASSERT_EQ(graphics.activeCamera, 1);
    // The camera was added first, so it is live[0]. It is started only now, when the player it
    // names exists.
    objects.live[0]->Start();
    Step();  // the Spacial commits what the camera placed

    // At scale 1.25 the view spans 1600 x 900 from (1920, 90); the window shows it at 0.8.
    DrawCommand inRoom = Flat(2420 - 10, 540 - 10, 20, 20, 1, 0, 0);
    // The red quad's centre lands at (2420 - 1920) x 0.8 = 400 and (540 - 90) x 0.8 = 360. The
    // green one would land at (1000 - 1920) x 0.8 = -736, outside the window.
    DrawCommand besideIt = Flat(1000 - 10, 540 - 10, 20, 20, 0, 1, 0);
    Draw({&inRoom, &besideIt});
    EXPECT_RGB((glt::Rgb{255, 0, 0}), Pixel(400, 360));
    // Twenty units at 0.8 are 16 pixels, so the red quad ends at 408 and pixel 412 already shows
    // the background.
    EXPECT_RGB(glt::kClear, Pixel(400 + 12, 360));
    bool greenSeen = false;
    const std::vector<uint8_t> frame = ReadFrame();
    // Four bytes make a pixel, red first and green second, so strong green with little red finds
    // the green quad wherever it was drawn.
    for (size_t i = 0; i + 3 < frame.size() && !greenSeen; i += 4)
        greenSeen = frame[i + 1] > 200 && frame[i] < 50;
    EXPECT_FALSE(greenSeen) << "the first room shows beside the second";
    // This is where the green quad would appear if world coordinates went to the window without
    // the camera.
    EXPECT_RGB(glt::kClear, Pixel(1000, 540));
}

}  // namespace
