# The layers and what each one stands on (README, Layout). A layer is a source
# folder; a subfolder listed here is a layer of its own.
#
# PIMO_LAYERS lists every layer, each after the layers it uses.
# PIMO_LAYER_USES_<layer> names the layers it builds on directly; its code may
# include and link those, and everything they may use in turn, nothing else.
# Layers that do not reach each other through these lines are siblings.
#
# The code and the table are checked against each other: tests/layers fails on
# an include the table does not allow and on a line no include needs; the
# configuration fails on a link the table does not allow and on a line no link
# needs; the shared-layer build (PIMO_SHARED_LAYERS, run by ./test) fails on a
# use that a library does not link. A line names only what the layer itself
# uses directly, and nothing another line of it already brings.
set(PIMO_LAYERS
  platform records report platform/terminal platform/printer platform/graphics
  screen printing viewer clients evaluation shell billboard tools)

set(PIMO_LAYER_USES_platform)
set(PIMO_LAYER_USES_records           platform)
set(PIMO_LAYER_USES_report            records)
set(PIMO_LAYER_USES_platform/terminal platform)
set(PIMO_LAYER_USES_platform/printer  platform)
set(PIMO_LAYER_USES_platform/graphics platform/terminal)
set(PIMO_LAYER_USES_screen            platform/terminal)
set(PIMO_LAYER_USES_printing          report platform/printer screen)
set(PIMO_LAYER_USES_viewer            printing)
set(PIMO_LAYER_USES_clients           viewer)
set(PIMO_LAYER_USES_evaluation        report screen)
set(PIMO_LAYER_USES_shell             clients evaluation)
set(PIMO_LAYER_USES_billboard         platform/graphics screen)
set(PIMO_LAYER_USES_tools             printing evaluation)
