/*
 * Runs the frame: other code fills the queue, and DrawFrame sorts it, draws it in batches through
 * the letterbox and camera, then adds the optional palette pass, the bars, the fade and the editor
 * panels. Init has to succeed before any drawing and is repeated after a mode change to rebuild
 * the GL objects for the new context. The queue holds bare pointers that must stay valid until
 * DrawQueue empties it. Commands made by DrawLine live in a pool here whose slots are reused from
 * that moment on.
 */
#include "graphics/Graphics.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/EditorLink.h"
#include "core/EngineState.h"
#include "core/Error.h"
#include "core/FrameClock.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"

namespace Orvane {

// Stays null until an Init has run to its end.
Graphics* gGraphics = nullptr;

namespace {

// NaN depths and tints would break the sort's ordering; they sort as the far back.
float Ordered(float v) {
    // Larger values go first in DrawCommandBefore, so minus infinity gives a NaN the last place.
    // Left as it is, a NaN would compare as neither before nor after any number, and the order
    // would no longer be consistent.
    return std::isnan(v) ? -INFINITY : v;
}

}  // namespace

}  // namespace Orvane

bool DrawCommandBefore(const DrawCommand* a, const DrawCommand* b) {
    using Orvane::Ordered;
    // For two line-like commands this answers false both ways round, so they count as equal and a
    // stable sort keeps them in queue order. With the two tests swapped, each would claim to go
    // before the other, which a sort must not be told.
    if (IsLineLike(*a)) return false;
    if (IsLineLike(*b)) return true;
    if (Ordered(a->z) != Ordered(b->z)) return Ordered(a->z) > Ordered(b->z);
    if (a->texture != b->texture) return a->texture > b->texture;
    if (a->bumpTexture != b->bumpTexture) return a->bumpTexture > b->bumpTexture;
    return Ordered(a->tint) > Ordered(b->tint);
}

namespace Orvane {

Graphics::Graphics() {
    // The function reads gGraphics at each call and does not capture this, so callers get null
    // before Init and again after the destructor.
    Renderer::Install([]() -> RenderView* { return gGraphics; });
}

Graphics::~Graphics() {
    // Leaves the pointer alone if another instance has taken it over since.
    if (gGraphics == this) gGraphics = nullptr;
}

void Graphics::ReleaseGLObjects() {
    // After a mode change the context is new and the old names mean nothing in it; only
    // objects the current context still knows are deleted.
    for (GLuint* p : {&programs_.plain, &programs_.tint, &programs_.bump, &programs_.flat,
                      &programs_.palette, &programs_.plainUnits, &programs_.tintUnits}) {
        if (*p && glIsProgram(*p)) glDeleteProgram(*p);
        *p = 0;
    }
    // The extension is tested before the call, because GLEW leaves the function pointer null
    // without it.
    if (framebuffer_ && GLEW_EXT_framebuffer_object && glIsFramebufferEXT(framebuffer_)) {
        glDeleteFramebuffersEXT(1, &framebuffer_);
    }
    if (screenTexture_ && glIsTexture(screenTexture_)) glDeleteTextures(1, &screenTexture_);
    framebuffer_ = screenTexture_ = 0;
    framebufferReady_ = false;
    batch_.ReleaseBuffers();
}

void Graphics::Init() {
    SDL_Surface* surface = SDL_GetVideoSurface();
    if (gEngine) {
        width = static_cast<int>(gEngine->width);
        height = static_cast<int>(gEngine->height);
    } else if (surface) {
        width = surface->w;
        height = surface->h;
    }
    // Only the first call resets these, so the camera and debug drawing survive a mode change.
    if (!initialized_) {
        activeCamera = 0;
        debugDraw = false;
    }
    // glewInit needs a current context, so a missing window ends the call here, before any GL
    // call.
    if (!surface) {
        std::fprintf(stderr, "graphics: there is no OpenGL window to draw into\n");
        return;
    }
    const GLenum glew = glewInit();
    if (glew != GLEW_OK || !GLEW_VERSION_2_0) {
        std::fprintf(stderr,
                     "Graphics Driver Error: It appears you do not have the required version of "
                     "OpenGL. Please make sure you have updated your drivers.\n");
        // Every program below needs the 2.0 entry points: going on would call through null.
        throw Error("OpenGL 2.0 is not available", "Orvane::Graphics::Init", __FILE__);
    }
    // Has to follow glewInit, whose function pointers the deletions use, and come before Build and
    // BuildScreenTarget store new names.
    if (initialized_) ReleaseGLObjects();
    // The palette names are only forgotten, not deleted. The post-pass stays off until it is
    // switched on and given its palettes again.
    paletteA = paletteB = 0;
    postPass = false;
    letterbox = Letterbox::For(width, height);

    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const WindowView view =
        WindowView::For(surface->w, surface->h, static_cast<float>(width),
                        static_cast<float>(height), maxViewport[0], maxViewport[1]);
    view.ApplyFilled();
    batch_.SetView(view);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Blending for premultiplied colour: the source is added as it is and the target is scaled by
    // 1 - alpha, so half-transparent white is (0.5, 0.5, 0.5, 0.5).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();

    programs_.unitBranches = unitBranches;
    if (!programs_.Build()) {
        std::fprintf(stderr,
                     "graphics: some shader programs are missing; their commands are drawn "
                     "by the fixed-function pipeline\n");
    }
    glUseProgram(programs_.plain);
    batch_.BeginFrame(programs_, programs_.plain);

    BuildScreenTarget(width, height);
    if (!ticks) ticks = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
    // Set last, so that a first call which returns early or throws leaves gGraphics null.
    initialized_ = true;
    gGraphics = this;
}

bool Graphics::BuildScreenTarget(int targetWidth, int targetHeight) {
    if (framebuffer_ && glIsFramebufferEXT(framebuffer_)) glDeleteFramebuffersEXT(1, &framebuffer_);
    if (screenTexture_ && glIsTexture(screenTexture_)) glDeleteTextures(1, &screenTexture_);
    framebuffer_ = screenTexture_ = 0;
    framebufferReady_ = false;
    if (!GLEW_EXT_framebuffer_object) {
        std::fprintf(stderr, "graphics: no framebuffer objects; the palette post-pass is off\n");
        return false;
    }
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &screenTexture_);
    glBindTexture(GL_TEXTURE_2D, screenTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter wants mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A null pointer reserves the storage without filling it. A negative size is raised to 0, and
    // an attachment of size 0 makes the framebuffer incomplete, so the function then returns
    // false.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(targetWidth, 0), std::max(targetHeight, 0), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffersEXT(1, &framebuffer_);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              screenTexture_, 0);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    framebufferReady_ = status == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (!framebufferReady_) {
        std::fprintf(stderr,
                     "graphics: the post-pass framebuffer (%d x %d) is incomplete (status 0x%x); "
                     "the palette post-pass is off\n",
                     targetWidth, targetHeight, status);
    }
    // The texture bindings changed here without going through the batch, so what it remembers of
    // them is dropped.
    batch_.ForgetTextures();
    return framebufferReady_;
}

void Graphics::Render() {
    DrawFrame();
    SDL_GL_SwapBuffers();
}

void Graphics::DrawFrame() {
    batch_.BeginFrame(programs_, batch_.ProgramInUse());
    batch_.batching = batching;
    UploadPendingTexture();

    // glClear obeys the scissor box, so a test left on would clear only part of the target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.2f, 0.2f, 0);
    // The post-pass replaces every pixel of the window, so only its target needs clearing.
    const bool post = postPass && framebufferReady_;
    if (post) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    glClear(GL_COLOR_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Maps y to bar + yScale * y: with a bar of 40 and a scale of 0.9, y 100 lands at 130. The
    // camera is applied inside this, so its view is letterboxed as well.
    glTranslatef(0, static_cast<float>(letterbox.bar), 0);
    glScalef(1, letterbox.yScale, 1);
    const Spacial* camera = CameraSpacial();
    if (camera) {
        glPushMatrix();
        ApplyCamera(*camera);
    }
    DrawQueue();
    if (camera) glPopMatrix();
    glPopMatrix();

    if (post) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        DrawPostPass();
    }
    // The post-pass leaves blending set to plain replacement, under which a partial fade would
    // overwrite the picture. The bars and the fade are drawn without a shader, after both matrices
    // are popped, and so in window coordinates.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    batch_.ForgetProgram(0);
    batch_.ForgetTextures();
    DrawBarsAndFade();
    // The editor's panels, drawn last while it is open.
    if (gEngine && gEngine->editorOpen) {
        if (EditorLink* panels = EditorHook::Get()) panels->Draw();
    }
}

const Spacial* Graphics::CameraSpacial() const {
    // The id is looked up anew each frame, so no pointer to the camera object is kept; if the id
    // is not found, the frame is drawn without a camera.
    if (activeCamera == 0 || !gObjectManager) return nullptr;
    const Object* object = gObjectManager->FindById(activeCamera);
    return object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
}

void Graphics::ApplyCamera(const Spacial& camera) const {
    // The camera's size times its scale is the world area seen; its offset is the point of
    // that area that sits on the window's origin. A zero area shows nothing sensible, so the
    // frame is then drawn without the camera.
    const SpacialTransform& t = camera.committed;
    const float seenW = t.scaleX * t.w, seenH = t.scaleY * t.h;
    if (seenW == 0 || seenH == 0) return;
    // GL applies the last of these calls to a point first: move to the camera, turn back, shift by
    // the offset, then zoom. With a window 1280 wide and 640 units seen, the zoom is 2, and an
    // offset of 320 puts the camera's position at 640, mid-window.
    glScalef(width / seenW, height / seenH, 1);
    glTranslatef(t.offsetX * t.scaleX, t.offsetY * t.scaleY, 0);
    glRotatef(-t.rotation, 0, 0, 1);
    glTranslatef(-t.x, -t.y, 0);
}

void Graphics::DrawQueue() {
    // The sort reads every entry, so a null one is dropped before it.
    queue.erase(std::remove(queue.begin(), queue.end(), nullptr), queue.end());
    // Each command is read once, in queue order, for its sort key and its vertices; drawing
    // then works from those alone.
    order_.Begin(queue.size());
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i + kPrefetchAhead < queue.size()) Prefetch(queue[i + kPrefetchAhead]);
        order_.Add(*queue[i]);
        batch_.Add(*queue[i]);
    }
    // Sorted returns queue positions, so order_ and batch_ must have been given the same commands
    // in the same sequence.
    batch_.Draw(order_.Sorted());
    batch_.UnbindTextures();
    drawCalls = batch_.drawCalls;
    EmptyQueue();
}

void Graphics::EmptyQueue() {
    queue.clear();
    // Only the count goes back to 0; the slots stay allocated and DrawLine overwrites them in the
    // next frame.
    linesUsed_ = 0;
}

void Graphics::DrawPostPass() {
    glBlendFunc(GL_ONE, GL_ZERO);
    glUseProgram(programs_.palette);
    glEnable(GL_TEXTURE_3D);
    // glUniform calls act on the program in use, so they have to come after glUseProgram.
    glUniform1f(programs_.palettePreference, palettePreference);
    glUniform1f(programs_.time, static_cast<float>(ticks()) / 1000.0f);
    const Wipe wipe =
        Wipe::For(width, height, wipeDirectionX, wipeDirectionY, wipeOriginX, wipeOriginY);
    glUniform2f(programs_.dirVec, wipe.dirX, wipe.dirY);
    glUniform2f(programs_.vecPos, wipe.originX, wipe.originY);
    // Sampler uniforms take texture unit numbers, not texture names: 1 and 2 must match the units
    // the palettes are bound to below, while the screen goes on unit 0.
    glUniform1i(programs_.paletteA, 1);
    glUniform1i(programs_.paletteB, 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, paletteA);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_3D, paletteB);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, screenTexture_);

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Each corner is x, y, u, v. v is 1 at y 0 because GL keeps the bottom row of a rendered image
    // at v 0, while y grows downwards here.
    const float quad[] = {0, 0, 0, 1, 0, h, 0, 0, w, h, 1, 0, w, 0, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), quad);
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), quad + 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_3D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, 0);
    // Unit 0 is left active, since the texture switches in DrawBarsAndFade act on the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_3D);
}

void Graphics::FillRect(float x0, float y0, float x1, float y1, float alpha) {
    // Premultiplied black: colour 0 whatever the alpha.
    const float quad[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    glColor4f(0, 0, 0, alpha);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Graphics::DrawBarsAndFade() {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glDisable(GL_TEXTURE_2D);
    if (letterbox.bar != 0) {
        const float bar = static_cast<float>(letterbox.bar);
        FillRect(0, 0, w, bar, 1);
        FillRect(0, h - bar, w, h, 1);
    }
    // The level is lowered after drawing, so a level of 1 is shown once in full. At 60 frames a
    // second it loses 1/120 a frame and is gone after about two seconds; a time scale of 0 holds
    // it.
    if (fadeLevel > 0) {
        FillRect(0, 0, w, h, FadeAlpha(fadeLevel));
        const float dt = gFrameClock ? gFrameClock->dt : 1.0f / 60.0f;
        const float scale = gFrameClock ? gFrameClock->timeScale : 1.0f;
        fadeLevel -= 0.5f * dt * scale;
    }
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

void Graphics::DrawLine(float x1, float y1, float x2, float y2, float red, float green,
                        float blue) {
    // Growing a deque at its end does not move its elements, so pointers already in the queue stay
    // valid; a vector could move them.
    if (linesUsed_ == lines_.size()) lines_.emplace_back();
    DrawCommand& c = lines_[linesUsed_++];
    // A reused slot still holds last frame's line, so every field is set back to its default
    // first.
    c = DrawCommand{};
    c.kind = kLine;
    c.x = x1;
    c.y = y1;
    // The size is signed and carries the direction: a line from (10, 5) to (4, 9) has width -6 and
    // height 4, and Append draws it from (0, 0) to that point.
    c.width = x2 - x1;
    c.height = y2 - y1;
    c.red = red;
    c.green = green;
    c.blue = blue;
    queue.push_back(&c);
}

void Graphics::DrawDebugLine(float x1, float y1, float x2, float y2, float red, float green,
                             float blue) {
    if (debugDraw) DrawLine(x1, y1, x2, y2, red, green, blue);
}

int Graphics::DrawDebugCurve(float x0, float y0, float x1, float y1, float x2, float y2, float red,
                             float green, float blue) {
    const int n = debugCurveSegments;
    // With no segments nothing is drawn, and the setting is returned unchanged, even when
    // negative.
    if (n <= 0) return n;
    float px = x0, py = y0;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n, u = 1 - t;
        // Mixes the two control edges by t and then mixes the results: at t 0.5 the three points
        // weigh 1/4, 1/2 and 1/4. The last step has t exactly 1, so the curve ends on (x2, y2).
        const float x = u * (u * x0 + t * x1) + t * (u * x1 + t * x2);
        const float y = u * (u * y0 + t * y1) + t * (u * y1 + t * y2);
        DrawDebugLine(px, py, x, y, red, green, blue);
        px = x;
        py = y;
    }
    return n;
}

DrawCommand* Graphics::MakeCommand(float w, float h, float x, float y, float z, float pivotX,
                                   float pivotY, float rotation, float scaleX, float scaleY,
                                   float red, float green, float blue, float topRightX,
                                   float topRightY, float bottomLeftX, float bottomLeftY) {
    auto* c = new DrawCommand;
    // The kind is fixed here, so switching debug drawing later does not change commands that
    // already exist.
    c->kind = debugDraw ? kOutline : kFlatQuad;
    c->width = w;
    c->height = h;
    c->x = x;
    c->y = y;
    c->z = z;
    c->pivotX = pivotX;
    c->pivotY = pivotY;
    c->rotation = rotation;
    c->scaleX = scaleX;
    c->scaleY = scaleY;
    c->red = red;
    c->green = green;
    c->blue = blue;
    c->topRightX = topRightX;
    c->topRightY = topRightY;
    c->bottomLeftX = bottomLeftX;
    c->bottomLeftY = bottomLeftY;
    // Only skewed textured quads read this. A caller that turns the command into one has to set at
    // least 1, as AppendSkewed draws nothing below that.
    c->subdivisions = 0;
    std::cout << "COMMAND ALLOC." << std::endl;
    return c;
}

}  // namespace Orvane
