#pragma once

namespace bv {

class Engine;
class GameObject;

/// Registers the cosmetics' pictures with the engine's texture library (installing one when
/// there is none), each drawn on its first lookup: the flag cloth atlas, each flag's list
/// picture and the six steering-wheel skins, by the names of core/cosmetics_catalogue.h.
void RegisterCosmeticTextures(Engine& engine);

// Builders of the truck cosmetics. Each fills an anchor object that the truck's builder
// placed and named ("Flag", "MyEagle", "VehicleDriver"): the anchor's position and rotation
// are the truck's business, the builder adds only children and components, and leaves the
// anchor's own active flag alone (the truck's `Player` shows or destroys it). Units are
// metres; +z is the truck's forward, +y up.

/// A pole standing on the anchor with a cloth on the shared flag material that waves in
/// the wind and in the truck's own draught. The cloth hangs towards -z (behind the pole).
/// `poleHeight` is the pole's length above the anchor, metres.
void BuildTruckFlag(GameObject& anchor, float poleHeight = 2.2F);

/// The eagle companion, about 3 m wingspan (larger than life, to read from the follow camera),
/// facing +z, with an `Animator` (bool parameters "Idle1", "Idle", "Idle2", "Run") and the
/// `EagleControllerHandler` that cycles them. The anchor is where it flies; its flight sways around
/// that point.
void BuildEagle(GameObject& anchor);

/// The seated driver figure, facing +z; the anchor is the seat's top, at the figure's hips.
/// Sized for a truck cab (about 0.9 m from seat to top of the cap).
void BuildDriverFigure(GameObject& anchor);

}  // namespace bv
