package Pivra.player;

import java.applet.Applet;
import java.awt.Color;
import java.awt.Graphics;

/**
 * The page player: shows the requested page of the project's data file.
 * This stand-in names the page and the data file it was given.
 */
public class PivraPlayer extends Applet {
    private static final long serialVersionUID = 1L;

    @Override
    public void paint(Graphics g) {
        g.setColor(Color.white);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(Color.black);
        g.drawRect(0, 0, getWidth() - 1, getHeight() - 1);
        String page = getParameter("page");
        String file = getParameter("filename");
        g.drawString("Page " + (page == null ? "" : page), 8, 20);
        g.drawString(file == null ? "" : file, 8, 38);
    }
}
