#pragma once

namespace bv {

/// What one graphics quality preset (0 fastest … 5 best) trades.
struct QualityPreset {
  /// The 3-D scene is drawn at this fraction of the screen resolution (the UI at full).
  float resolutionScale = 1.0F;
  /// Shadow map edge in texels; 0 draws no shadows.
  int shadowMapSize = 0;
  /// Soft shadow edges (several filtered samples per pixel).
  bool softShadows = false;
  /// Metres beyond which objects are not drawn; fog ends there too.
  float drawDistance = 600.0F;
  /// Multisample anti-aliasing samples; 0 or 1 is off.
  int msaaSamples = 0;
};

/// The preset of `level`; levels outside 0..5 take the nearest one.
QualityPreset QualityPresetFor(int level);

}  // namespace bv
