"""A cue as arrays over the rig: one period of its pattern read once from the module, and per
fixture the exact layout offset, mirroring, placement and cue-level channels.

Pattern positions stay exact: (position - offset) × speed is taken apart in integer
arithmetic into a whole pip and a remainder over one shared denominator, in the frame
kernel while the numbers fit int64 and in Python integers (object arrays) beyond, so at a whole
pattern pip each value is the module's sample bit for bit, and between pips the
blend weight is the correctly rounded fraction, as in the one-fixture code.
"""

import math
from dataclasses import dataclass
from fractions import Fraction

import numpy as np
from _kinemorphs_show_kernel import CueKernel

from kinemorphs_show.aim_cue import AimCue
from kinemorphs_show.cue import PlacedCue
from kinemorphs_show.feasibility import cue_axis_steps_deg, peak_step_deg, stride_steps
from kinemorphs_show.light_arrays import CueLight, LightLook
from kinemorphs_show.mapping import FULL_8_BIT
from kinemorphs_show.patterns import PatternSet, pattern_table
from kinemorphs_show.rig_arrays import RigArrays

# Integers below these stay exact in int64 products and in float64.
INT64_SAFE = 2**62
FLOAT64_EXACT = 2**53

LevelKeys = tuple[tuple[int, int], ...]  # (fixture index, relative channel), sorted
NO_LEVELS = np.zeros(0)
NO_LEVELS.flags.writeable = False


@dataclass(frozen=True)
class LookArrays:
    """Every fixture's aim: angles, the cue's displacement, size scale and cue levels."""

    pan: np.ndarray
    tilt: np.ndarray
    displacement: np.ndarray  # fixtures × 3
    size_scale: np.ndarray
    level_keys: LevelKeys
    levels: np.ndarray
    light: LightLook | None = None  # intensity and colour (None: as last sent)


class CueArrays:
    def __init__(self, placed: PlacedCue, patterns: PatternSet, rig: RigArrays) -> None:
        cue = placed.cue
        self.cue = cue
        self.table = np.array(pattern_table(patterns, cue.pattern), dtype=float).reshape(-1, 3)
        self.period = len(self.table)
        self.speed_ratio = cue.speed.as_integer_ratio()  # read every frame
        # Each row's step to the next (the last wraps to the first): the blend between two rows
        # reads one table instead of two.
        self.steps = np.roll(self.table, -1, axis=0) - self.table
        self.placed = np.array([placement is not None for placement in placed.placements], dtype=bool)
        self.mirrored = np.array([bool(placement and placement.mirrored) for placement in placed.placements])
        # Pattern positions beyond int64 (read in Python integers) skip a step that would leave
        # every value as it is; mirroring is a multiplication by -1 (exactly a negation).
        self.all_placed, self.any_mirrored = bool(self.placed.all()), bool(self.mirrored.any())
        self.x_sign = np.where(self.mirrored, -1.0, 1.0)
        offsets = [Fraction(placement.offset_pips) if placement else Fraction(0) for placement in placed.placements]
        self.offset_denominator = math.lcm(1, *(offset.denominator for offset in offsets))
        numerators = [int(offset * self.offset_denominator) for offset in offsets]
        self.largest_offset = max(map(abs, numerators), default=0)
        self.offsets_object = np.array(numerators, dtype=object)
        self.peak_step = np.array([peak_step_deg(patterns, cue, fixture) if placement else 0.0
                                   for fixture, placement in zip(rig.fixtures, placed.placements)], dtype=float)
        self.pan_axes = [axis for axis, target in enumerate(self.targets) if target == "pan"]
        self.tilt_axes = [axis for axis, target in enumerate(self.targets) if target == "tilt"]
        # The last axis sent to a channel wins, as in a dict of channel levels.
        channel_axis = {(fixture, target): axis
                        for fixture in np.flatnonzero(self.placed).tolist()
                        for axis, target in enumerate(self.targets) if isinstance(target, int)}
        self.level_keys: LevelKeys = tuple(sorted(channel_axis))
        self.level_fixture = np.array([fixture for fixture, _ in self.level_keys], dtype=np.intp)
        self.level_axis = np.array([channel_axis[key] for key in self.level_keys], dtype=np.intp)
        # What the cue computes beyond angles: a focus point that heads turn to, intensity, colour.
        self.aim = AimCue(cue.aim, rig.fixtures, (rig.home_pan, rig.home_tilt)) if cue.aim is not None else None
        if self.aim is not None:
            self.peak_step = np.where(self.placed, self.aim.peak_steps(self.table, self.mirrored), 0.0)
        intensity_axis = next((axis for axis, target in enumerate(self.targets) if target == "intensity"), None)
        self.light = CueLight(cue.intensity, cue.colour, intensity_axis, [f.profile for f in rig.fixtures],
                              self.placed)
        # Offsets beyond int64 never reach the kernel (kernel_clock gives None).
        kernel_offsets = numerators if self.largest_offset < INT64_SAFE else [0] * len(numerators)
        self.kernel = CueKernel(self.table, self.steps, np.array(kernel_offsets, dtype=np.int64), self.mirrored,
                                self.placed, self.pan_axes, self.tilt_axes, cue.size_deg, rig.swap)

    @property
    def targets(self) -> tuple[str | int, ...]:
        return self.cue.axes.x, self.cue.axes.y, self.cue.axes.z

    def pattern_clock(self, position: Fraction) -> tuple[int, int, int, int]:
        """Where position falls in the pattern (see CueKernel): the whole pips, the remainder over
        the denominator, the remainder units one offset unit is worth, and the denominator."""
        numerator, position_denominator = position.as_integer_ratio()
        speed_numerator, speed_denominator = self.speed_ratio
        denominator = position_denominator * self.offset_denominator * speed_denominator
        whole_pips, remainder = divmod(numerator * self.offset_denominator * speed_numerator, denominator)
        return whole_pips, remainder, position_denominator * speed_numerator, denominator

    def kernel_clock(self, position: Fraction) -> tuple[int, int, int, int] | None:
        """pattern_clock with the whole pips within the period, for the kernel; None when the
        fixtures' pattern positions would leave int64."""
        whole_pips, remainder, per_offset, denominator = self.pattern_clock(position)
        if (denominator < FLOAT64_EXACT and abs(per_offset) < INT64_SAFE
                and self.largest_offset * abs(per_offset) < INT64_SAFE - denominator):
            return whole_pips % self.period, remainder, per_offset, denominator
        return None

    def _displacement_beyond_int64(self, position: Fraction) -> np.ndarray:
        """displacement in Python integers (object arrays), for positions and offsets whose
        pattern positions leave int64."""
        whole_pips, remainder, per_offset, denominator = self.pattern_clock(position)
        numerators = remainder - self.offsets_object * per_offset
        pips, remainders = numerators // denominator, numerators % denominator
        rows = ((pips + whole_pips % self.period) % self.period).astype(np.int64)
        weights = (remainders / denominator).astype(float)
        here = self.table[rows]
        values = np.where((remainders == 0)[:, None], here, here + self.steps[rows] * weights[:, None])
        if self.any_mirrored:
            values[:, 0] *= self.x_sign
        return values if self.all_placed else np.where(self.placed[:, None], values, 0.0)

    def displacement(self, position: Fraction) -> np.ndarray:
        clock = self.kernel_clock(position)
        return self._displacement_beyond_int64(position) if clock is None else self.kernel.displacement(*clock)

    def step_caps(self, patterns: PatternSet, stride: Fraction, swap: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
        """Per fixture the most pan and tilt degrees the full-size cue moves it over stride show pips."""
        if self.aim is not None:
            cap = self.peak_step * float(stride * self.cue.speed)
            return cap, cap
        pan, tilt = cue_axis_steps_deg(self.cue, stride_steps(patterns, self.cue, stride))
        return np.where(swap, tilt, pan), np.where(swap, pan, tilt)

    def look(self, rig: RigArrays, position: Fraction, size_scale: np.ndarray,
             base: tuple[np.ndarray, np.ndarray] | None = None,
             previous: tuple[np.ndarray, np.ndarray] | None = None) -> LookArrays:
        """Every fixture's aim under the cue (base for those not in it), sizes reduced by size_scale.
        An angles cue's motion rides on base (pan, tilt arrays; default home); an aim cue turns each
        head in it to the moving point from previous (the angles last sent; default home), whatever
        the base: a point on stage is where it is."""
        home_pan, home_tilt = (rig.home_pan, rig.home_tilt) if base is None else base
        if self.aim is not None:
            displacement = self.displacement(position)
            pan, tilt = self.aim.angles(displacement, size_scale, previous)
            return LookArrays(np.where(self.placed, pan, home_pan), np.where(self.placed, tilt, home_tilt),
                              displacement, np.where(self.placed, size_scale, 1.0), self.level_keys,
                              self.levels(displacement), self.light.look(displacement))
        clock = self.kernel_clock(position)
        if clock is None:
            displacement = self._displacement_beyond_int64(position)
            pan, tilt = self.kernel.angles(displacement, size_scale, home_pan, home_tilt)
        else:
            displacement, pan, tilt = self.kernel.look(*clock, size_scale, home_pan, home_tilt)
        return LookArrays(pan, tilt, displacement, size_scale if self.all_placed
                          else np.where(self.placed, size_scale, 1.0), self.level_keys,
                          self.levels(displacement), self.light.look(displacement))

    def levels(self, displacement: np.ndarray) -> np.ndarray:
        if not self.level_keys:
            return NO_LEVELS
        return (displacement[self.level_fixture, self.level_axis] + 1) / 2 * FULL_8_BIT
