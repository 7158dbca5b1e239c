// The print module's entry point: the table of its functions.
#include "platform/printer/print_module.h"

// Hands out, under an exported C name, the address of one constant table of the print module's
// functions; it is static, so the pointer outlives the call, and its entries go by position.
extern "C" __attribute__((visibility("default"))) const printer_port::PrintModule* pimo_print_module() {
  static const printer_port::PrintModule table = {
      printer_port::PrintModuleAbi, printer_module::RenderPdf,     printer_module::CupsOpen,
      printer_module::CupsStatus,   printer_module::CupsWrite,     printer_module::CupsEndJob,
      printer_module::CupsClose,    printer_module::CupsQueueName, printer_module::CupsHasDefault,
      printer_module::CupsProblem,  printer_module::CupsLookAgain,
  };
  return &table;
}
