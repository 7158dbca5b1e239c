# A table with faults of its own: a layer named before it is listed, one that
# is no layer, one named twice over, and a line no include needs.
set(PIMO_LAYERS first low mid high)
set(PIMO_LAYER_USES_first high)
set(PIMO_LAYER_USES_mid low nowhere)
set(PIMO_LAYER_USES_high mid low)
