// Loads a memory image with Logisim's own loader, as its RAM and ROM components do, and prints
// the first <count> values. Lives in Logisim's memory package because the contents factory is
// package-private there.
package com.cburch.logisim.std.memory;

import java.io.File;

public class LoadImage {
    public static void main(String[] args) throws Exception {
        int count = Integer.parseInt(args[1]);
        MemContents model = MemContents.create(12, 8);
        com.cburch.logisim.gui.hex.HexFile.open(model, new File(args[0]));
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < count; i++)
            out.append(String.format("%02X ", model.get(i)));
        System.out.println(out.toString().trim());
    }
}
