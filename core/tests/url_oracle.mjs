// Reads hex-encoded UTF-8 inputs, one a line, and prints how Node's URL
// reads each: "OK <href>" or "ERR".
import { readFileSync } from "node:fs";

const lines = readFileSync(process.argv[2], "utf8").split("\n").filter((l) => l.length > 0);
for (const hex of lines) {
  const input = Buffer.from(hex === "-" ? "" : hex, "hex").toString("utf8");
  try {
    console.log("OK " + new URL(input).href);
  } catch {
    console.log("ERR");
  }
}
