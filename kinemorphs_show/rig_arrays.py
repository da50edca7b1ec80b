"""The rig as arrays, one entry per fixture: home, limits, travel, speed, DMX encoding and where
each value lands in the universes. Built once per show; the frame path only indexes them.

The per-fixture arithmetic of a frame (limits, slew, DMX bytes) runs in the frame kernel,
each operation the one the one-fixture-at-a-time code in mapping.py takes, in the same order,
so that both reach the same bits (the tests compare them).
"""

from dataclasses import dataclass

import numpy as np
from _kinemorphs_show_kernel import RigKernel

from kinemorphs_show.light_arrays import RigLight
from kinemorphs_show.mapping import FULL_8_BIT, FULL_16_BIT
from kinemorphs_show.rig import DMX_CHANNELS_PER_UNIVERSE, BoxLimits, ConeLimits, Rig

# The sources of a DMX write, in the order one fixture's channels are set (later wins).
PAN_COARSE, PAN_FINE, TILT_COARSE, TILT_FINE, FIXED, LEVEL, LIGHT = range(7)


@dataclass(frozen=True)
class DmxPlan:
    """Where each value goes in the flattened universes: the last write to a channel wins, as
    when each fixture's channels are written one fixture after the other. Each frame's values are
    laid end to end (pan and tilt coarse bytes, their fine bytes, the look's levels, the light
    channels: RigArrays.universes) and written with one gather and one scatter."""

    base: np.ndarray          # fixed levels already in place
    destinations: np.ndarray  # flat universe channels written each frame
    values: np.ndarray        # for each, where its value sits in the frame's values laid end to end


class RigArrays:
    def __init__(self, rig: Rig) -> None:
        fixtures = rig.fixtures
        self.fixtures = fixtures
        self.names = tuple(fixture.name for fixture in fixtures)
        self.universe_numbers = rig.universes
        self.home_pan = np.array([f.home_deg[0] for f in fixtures], dtype=float)
        self.home_tilt = np.array([f.home_deg[1] for f in fixtures], dtype=float)
        self.swap = np.array([f.swap_pan_tilt for f in fixtures], dtype=bool)
        self.any_swap = bool(self.swap.any())
        self.speed_limit = np.array([f.speed_limit_deg_s for f in fixtures], dtype=float)
        self.is_cone = np.array([isinstance(f.limits, ConeLimits) for f in fixtures], dtype=bool)
        self.cone_radius = np.array([f.limits.radius_deg if isinstance(f.limits, ConeLimits) else np.inf
                                     for f in fixtures], dtype=float)
        self.is_box = np.array([isinstance(f.limits, BoxLimits) for f in fixtures], dtype=bool)
        boxes = [f.limits if isinstance(f.limits, BoxLimits) else BoxLimits((0.0, 0.0), (0.0, 0.0)) for f in fixtures]
        self.box_pan = np.array([box.pan for box in boxes], dtype=float).reshape(-1, 2)
        self.box_tilt = np.array([box.tilt for box in boxes], dtype=float).reshape(-1, 2)
        self.pan_travel = np.array([f.profile.pan_travel_deg for f in fixtures], dtype=float)
        self.tilt_travel = np.array([f.profile.tilt_travel_deg for f in fixtures], dtype=float)
        self.pan_full = np.array([FULL_16_BIT if f.profile.pan_fine_channel else FULL_8_BIT for f in fixtures])
        self.tilt_full = np.array([FULL_16_BIT if f.profile.tilt_fine_channel else FULL_8_BIT for f in fixtures])
        self.invert_pan = np.array([f.invert_pan for f in fixtures], dtype=bool)
        self.invert_tilt = np.array([f.invert_tilt for f in fixtures], dtype=bool)
        self.home_angles = np.stack([self.home_pan, self.home_tilt])
        self.kernel = RigKernel(self.home_angles, self.speed_limit, self.is_cone, self.cone_radius, self.is_box,
                                self.box_pan, self.box_tilt, np.stack([self.pan_travel, self.tilt_travel]),
                                np.stack([self.pan_full, self.tilt_full]).astype(np.int64),
                                np.stack([self.invert_pan, self.invert_tilt]))
        self._plans: dict[tuple[tuple[int, int], ...], DmxPlan] = {}
        self.light = RigLight([f.profile for f in fixtures])

    def __len__(self) -> int:
        return len(self.fixtures)

    def limit(self, pan: np.ndarray, tilt: np.ndarray) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
        """Every aim kept inside its fixture's limits and travel, and where that changed it."""
        angles, changed = self.limit_angles(np.stack([pan, tilt]))
        return angles[0], angles[1], changed

    def limit_angles(self, angles: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
        """limit on pan and tilt as the rows of one array (2 × fixtures)."""
        return self.kernel.limit(angles)

    def steps_in(self, seconds: float) -> np.ndarray:
        """Per fixture the most degrees it may move in seconds (its speed limit times seconds)."""
        return self.kernel.steps_in(seconds)

    def settle(self, target_pan: np.ndarray, target_tilt: np.ndarray, previous: np.ndarray | None,
               caps: np.ndarray | float = 0.0) -> tuple[np.ndarray, np.ndarray]:
        """The angles (2 × fixtures) to send for a target: limited and, after previous angles, moved
        at most caps degrees from them (one number, one per fixture, or pan and tilt rows) and
        limited again; and per fixture whether limits or slew held it back."""
        return self.kernel.settle(target_pan, target_tilt, previous, caps)

    def dmx_plan(self, level_keys: tuple[tuple[int, int], ...]) -> DmxPlan:
        """The plan for a look whose cue levels are level_keys ((fixture, relative channel), sorted)."""
        plan = self._plans.get(level_keys)
        if plan is None:
            plan = self._plans[level_keys] = self._make_plan(level_keys)
        return plan

    def _make_plan(self, level_keys: tuple[tuple[int, int], ...]) -> DmxPlan:
        levels_of: dict[int, list[tuple[int, int]]] = {}
        for index, (fixture_index, channel) in enumerate(level_keys):
            levels_of.setdefault(fixture_index, []).append((channel, index))
        light_of: dict[int, list[tuple[int, int]]] = {}  # intensity and colour, after pan/tilt, before fixed
        for entry, (fixture_index, channel) in enumerate(self.light.keys):
            light_of.setdefault(fixture_index, []).append((entry, channel))
        rows = {number: row for row, number in enumerate(self.universe_numbers)}
        last: dict[int, tuple[int, int]] = {}  # destination → (source, source index)
        for index, fixture in enumerate(self.fixtures):
            profile = fixture.profile
            writes = [(profile.pan_channel, PAN_COARSE, index), (profile.pan_fine_channel, PAN_FINE, index),
                      (profile.tilt_channel, TILT_COARSE, index), (profile.tilt_fine_channel, TILT_FINE, index)]
            writes = [write for write in writes if write[0]]
            writes += [(channel, LIGHT, entry) for entry, channel in light_of.get(index, ())]
            writes += [(channel, FIXED, value) for channel, value in fixture.fixed_channels]
            writes += [(channel, LEVEL, level) for channel, level in levels_of.get(index, ())]
            for channel, source, source_index in writes:
                absolute = fixture.address + channel - 1
                if not 1 <= absolute <= DMX_CHANNELS_PER_UNIVERSE:
                    raise IndexError(f"{fixture.name}: channel {absolute} is outside the universe")
                last[rows[fixture.universe] * DMX_CHANNELS_PER_UNIVERSE + absolute - 1] = (source, source_index)
        base = np.zeros(len(self.universe_numbers) * DMX_CHANNELS_PER_UNIVERSE, dtype=np.uint8)
        fixtures = len(self)
        # Where each source's values start when laid end to end (see universes).
        starts = {PAN_COARSE: 0, TILT_COARSE: fixtures, PAN_FINE: 2 * fixtures, TILT_FINE: 3 * fixtures,
                  LEVEL: 4 * fixtures, LIGHT: 4 * fixtures + len(level_keys)}
        destinations, values = [], []
        for destination, (source, source_index) in last.items():
            if source == FIXED:
                base[destination] = min(FULL_8_BIT, max(0, source_index))
            else:
                destinations.append(destination)
                values.append(starts[source] + source_index)
        return DmxPlan(base, np.array(destinations, dtype=np.intp), np.array(values, dtype=np.intp))

    def universes(self, plan: DmxPlan, angles: np.ndarray, levels: np.ndarray, light: np.ndarray) -> np.ndarray:
        """The universes × 512 DMX bytes for every fixture's angles (pan and tilt rows), the look's
        cue levels and the light channels' bytes (RigLight.values)."""
        return self.kernel.universes(plan.base, plan.destinations, plan.values, angles, levels, light)
