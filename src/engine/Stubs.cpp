// Placeholder bodies so the headers link; replaced by the real implementations.
#include "engine/Dostep.h"
#include "engine/MessageManager.h"
#include "engine/ObjectManager.h"
#include "engine/Spacial.h"
#include "engine/VectorMath.h"
#include "engine/XmlFile.h"
#include "engine/XmlProperties.h"
#include "engine/XmlWriter.h"

namespace Orvane {
// Load and Parse both answer false and root() answers null, so the three agree: no document was
// read and there is no root element to walk.
bool XmlFile::Load(const std::string&) { return false; }
bool XmlFile::Parse(const std::string&, const std::string&) { return false; }
rapidxml::xml_node<>* XmlFile::root() const { return nullptr; }
// The empty key goes with the false from HasPropertyKey, so a caller that asks first and one that
// reads the key directly both find no property.
std::string PropertyKey(const rapidxml::xml_node<>*) { return {}; }
bool HasPropertyKey(const rapidxml::xml_node<>*) { return false; }
// True for every node, null included, because the argument is never looked at. It is the one yes
// among these node tests.
bool IsSkippable(const rapidxml::xml_node<>*) { return true; }
float ReadFloat(const rapidxml::xml_node<>*) { return 0; }
int ReadInt(const rapidxml::xml_node<>*) { return 0; }
unsigned ReadUnsigned(const rapidxml::xml_node<>*) { return 0; }
bool ReadBool(const rapidxml::xml_node<>*) { return false; }
std::string ReadText(const rapidxml::xml_node<>*) { return {}; }
float ParseFloat(const char*) { return 0; }
long long ParseInteger(const char*) { return 0; }
// The output arguments are left untouched, here and in the overload and ReadMask below. What the
// caller put in them beforehand is what it sees afterwards, so they must be initialised before the
// call.
void ReadPoint(const rapidxml::xml_node<>*, float&, float&) {}
void ReadPoint(const rapidxml::xml_node<>*, float&, float&, float&) {}
void ReadMask(const rapidxml::xml_node<>*, uint32_t&) {}
void SetText(rapidxml::xml_document<>&, rapidxml::xml_node<>*, const std::string&) {}
void PrintXml(std::ostream&, const rapidxml::xml_node<>*) {}
std::string XmlToString(const rapidxml::xml_node<>*) { return {}; }
// Returns the text as it came, with nothing replaced: `a<b` comes back as `a<b`.
std::string EscapeXml(const std::string& t) { return t; }
// TextFile.cpp defines a function with this same signature in the same namespace, so one program
// can link only one of the two.
bool WriteFileAtomically(const std::string&, const std::string&) { return false; }
// False even for two equal points with r = 0, which the version in VectorMath.cpp counts as
// within. The geometry bodies from here to ScreenToWorld share their signatures with that file and
// cannot be linked beside it.
bool WithinRadius(float, float, float, float, float) { return false; }
float VectorLength(const Point&) { return 0; }
float VectorLength(float, float) { return 0; }
void Normalize(Point&) {}
void Normalize(float&, float&) {}
// A zero Point, not a unit vector, so scaling it by a speed gives no movement at any angle.
Point DirectionFromDegrees(float) { return {}; }
void RotateDegrees(Point&, float) {}
void RotateDegrees(float&, float&, float) {}
float AngleBetween(const Point&, const Point&) { return 0; }
// Gives back a whatever p and b are, which is also what VectorMath.cpp answers when a and b
// coincide.
Point ProjectOntoLine(const Point&, const Point&, const Point& a) { return a; }
bool PointGreater(const Point&, const Point&) { return false; }
bool CircleOverlapsBox(float, float, float, float, float, float, float) { return false; }
// The pixel is passed through as the world point with z = 0, the same result VectorMath.cpp gives
// when it finds no camera.
Point ScreenToWorld(float x, float y) { return {x, y, 0}; }
Object::~Object() {}
// release() gives up ownership without deleting, so the returned pointer still refers to a live
// component. With get() the unique_ptr would destroy it as the call ends.
Component* Object::AddComponent(std::unique_ptr<Component> c) { return c.release(); }
Component* Object::AddComponent(Component* c) { return c; }
Component* Object::GetComponent(const std::string&) const { return nullptr; }
void Object::Update() {}
void Object::Draw() {}
void Object::Start() {}
void Object::HandleMessage(const Message&) {}
void Object::DestroyComponents() {}
ObjectManager::~ObjectManager() {}
void ObjectManager::AddLive(Object*) {}
void ObjectManager::AddLive(std::unique_ptr<Object>) {}
void ObjectManager::Update() {}
void ObjectManager::Draw() {}
void ObjectManager::Purge() {}
void ObjectManager::MarkExpired(int) {}
void ObjectManager::MarkPermanent() {}
void ObjectManager::DeleteObject(Object*) {}
void ObjectManager::DestroyAll() {}
int ObjectManager::FindIdByName(const std::string&) { return 0; }
// Null for every id, so callers must test the result before using it, as ScreenToWorld in
// VectorMath.cpp does with the camera.
Object* ObjectManager::FindById(int) { return nullptr; }
Object* ObjectManager::FindByName(const std::string&) { return nullptr; }
void ObjectManager::LoadObject(Object&, rapidxml::xml_node<>*) {}
void ObjectManager::LoadComponent(Object&, rapidxml::xml_node<>*) {}
// An empty literal rather than null, so the result can be printed or turned into a std::string.
const char* MessageTypeName(MessageType) { return ""; }
MessageManager::~MessageManager() {}
void MessageManager::Subscribe(Component*, MessageType) {}
void MessageManager::UnsubscribeAll(Component*) {}
void MessageManager::ComponentDestroyed(Component*) {}
void MessageManager::Post(Component*, MessageType, const std::string&, Object*) {}
void MessageManager::PostFromObject(Object*, MessageType, const std::string&, Object*) {}
void MessageManager::PostToName(Component*, MessageType, const std::string&, const std::string&) {}
void MessageManager::Dispatch() {}
void MessageManager::Clear() {}
void MessageManager::Shutdown() {}
size_t MessageManager::SubscriptionCount() const { return 0; }
// Returns its first argument whatever the other four are: EasedValue(2, 10, 1, 0.5f, 3) is 2.
float EasedValue(float s, float, float, float, int) { return s; }
float StepTime() { return 0; }
// end_ points at this object's own ownedEnd_, so a plain memberwise copy would still point into
// the object it was copied from.
Transition<float>::Transition(float* t, float e, float d, int g) : target_(t), ownedEnd_(e), end_(&ownedEnd_), duration_(d), easing_(g) {}
// Keeps the caller's pointer instead of a copy of the value, so the float behind e must outlive
// every use of end_.
Transition<float>::Transition(float* t, const float* e, float d, int g) : target_(t), end_(e), duration_(d), easing_(g) {}
void Transition<float>::Begin() {}
void Transition<float>::Step() {}
Transition<Point>::Transition(Point* t, float, float, float, float d, int g) : target_(t), end_(&ownedEnd_), duration_(d), easing_(g) {}
Transition<Point>::Transition(Point* t, const Point* e, float d, int g) : target_(t), end_(e), duration_(d), easing_(g) {}
void Transition<Point>::Begin() {}
void Transition<Point>::Step() {}
void Delay::Step() {}
void Chord::Add(Dostep*) {}
void Chord::Begin() {}
void Chord::Step() {}
BezierCurve::BezierCurve(float* t, float e, float d, float, float, float, float) : target_(t), end_(e), duration_(d) {}
void BezierCurve::Begin() {}
void BezierCurve::Step() {}
Sequence::Sequence(const Object*) {}
void Sequence::AddStep(Dostep*) {}
void Sequence::Run() {}
// Add answers 0 for each sequence while Contains(0) is false and Count() is 0, so the sequencer
// consistently looks empty.
int DostepSequencer::Add(Sequence*) { return 0; }
void DostepSequencer::Remove(int) {}
void DostepSequencer::Update() {}
void DostepSequencer::Clear() {}
bool DostepSequencer::Contains(int) const { return false; }
size_t DostepSequencer::Count() const { return 0; }
// Returns a bare new object, so the caller takes ownership. Spacial is declared at global scope
// and is found from inside Orvane by ordinary outward name lookup.
Component* MakeSpacial() { return new Spacial; }
}  // namespace Orvane
// These bodies stand after the namespace closes because Spacial belongs to the global scope. The
// virtual ones must exist even when empty: the class's virtual table refers to them, and
// MakeSpacial needs that table to link.
void Spacial::Reset() {}
void Spacial::Read(rapidxml::xml_node<>*) {}
void Spacial::Update() {}
void Spacial::Draw() {}
void Spacial::Start() {}
bool Spacial::IsOutsideRoom() const { return false; }
bool Spacial::PickBoxContains(float, float) const { return false; }
void Spacial::HandleEditorPicks() {}
void Spacial::DrawHighlight() {}
