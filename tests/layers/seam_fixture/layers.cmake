set(PIMO_LAYERS low high)
set(PIMO_LAYER_USES_high low)
