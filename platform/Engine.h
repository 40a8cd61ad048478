// Engine.h: the engine layer in one include, and its design note. Nothing here knows the game.
//
// FRAME ORDER. World::Step(dt) runs one frame in this fixed order:
//   1. Input: queued pointer events are applied (at most one press or release per frame).
//   2. Time: frameCount += 1, deltaTime = dt, time += dt (time is the game time of this frame).
//   3. Start: every component enabled since the last frame and never started gets Start(),
//      in the order it was enabled. Components enabled during a Start get theirs in this phase
//      too, and so take part in the rest of this frame.
//   4. Physics steps: the accumulator gains dt; for each whole step of 0.02 s: FixedUpdate() of
//      every started component, then the trigger volumes (enter, stay, leave callbacks).
//   5. UI: presses and releases on overlay buttons; a click calls the button's actions.
//   6. Update() of every started, enabled, active component, in creation order.
//   7. Repeating calls, then timed routines that are due, in the order they were started.
//   8. Tweens advance by dt; finished ones run their completion action.
//   9. LateUpdate().
//  10. Destruction: objects and components whose destruction is due are destroyed (OnDisable,
//      OnDestroy, children before parents); their handles go empty and memory is released.
//  11. Scene load, if one was asked for during the frame.
//
// WHAT A NEW COMPONENT SEES. AddComponent and Instantiate wake components at once on an active
// object: Awake(), then OnEnable(). On an inactive object they wake when it first becomes active.
// Scene builders and Instantiate set values before anything wakes. Start() comes in phase 3 of
// the next frame, and so does the first Update(): a component made during frame N (after that
// frame's Start phase) never gets Update() in frame N. A routine started in frame N runs at once up to its first wait
// and is resumed no earlier than frame N+1, however short the wait. Destroy(x) takes effect in phase 10 (or after its
// delay); until then x is still valid. Deactivating an object does not stop its routines; destroying the component that
// owns them does.
//
// TRIGGERS. A pair of colliders is tested when at least one is a trigger, both are enabled and
// on active objects, and at least one side's object has a component that overrides a trigger
// callback (a pair no one would hear of is not kept). Each physics step reports Enter for new pairs, Stay for
// continuing pairs and Exit for pairs that separated; a pair that ends because one side was disabled, deactivated or
// destroyed is dropped without Exit. Both sides' components get the callback, with the other collider as argument.
//
// FAILURE CONVENTION. Game code throws on bad data: Ref<T> to a destroyed object, List<T> index
// out of range, a missing named child. The engine catches the exception at the edge of the
// callback, routine step, tween completion or button action in which it happened: that call ends
// there (a routine ends for good), the failure is counted (World::FailureCount) and, when the
// runner's --debug-failures is on, printed to stderr. The frame and every other component go on.
//
// OVERLAY AND POINTER. The overlay sees every press; the game sees them too, except a gesture
// that starts on a Button with capturesPointer, which the overlay keeps to itself (Input.h).
//
// SOUND. World::audio() takes named sounds and starts them by their rules (Audio.h); pausing the
// World suspends the sound and resuming resumes it.
//
// HANDLES. Everything that can be destroyed is reached through Ref<T> (an index and a
// generation); a destroyed target makes the handle compare equal to nullptr.
//
// COORDINATES. Left-handed, y up, +z forward, +x right; Euler angles in degrees applied Z, X, Y.
// Screen positions are pixels from the bottom-left corner.
#pragma once

#include "platform/Component.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/List.h"
#include "platform/Material.h"
#include "platform/MathUtil.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/World.h"
