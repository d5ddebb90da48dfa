package Pivra.player;

import java.applet.Applet;
import java.awt.Color;
import java.awt.FontMetrics;
import java.awt.Graphics;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// A stand-in for the page player: reads the applet data file named by the
// "filename" parameter and shows the page named by "page" (or the first
// page) with its background page: every object as a named box at its place,
// with its text where it has one. It runs no events or actions.
@SuppressWarnings({"deprecation", "removal"})
public class PivraPlayer extends Applet
{
	private static final long serialVersionUID = 1L;

	static final class Block
	{
		String name;
		boolean page;
		final Map<String, String> props = new HashMap<String, String>();
		final List<Block> objects = new ArrayList<Block>();

		int number(String key, int fallback)
		{
			try
			{
				return Integer.parseInt(props.get(key).trim());
			}
			catch (RuntimeException e)
			{
				return fallback;
			}
		}

		String text(String key)
		{
			String v = props.get(key);
			if (v == null)
				return "";
			v = v.trim();
			return v.length() >= 2 && v.startsWith("\"") && v.endsWith("\"") ? v.substring(1, v.length() - 1) : v;
		}
	}

	private static final Pattern HEADER = Pattern.compile("^\"((?:[^\"\\\\]|\\\\.)*)\"\\s+(\\S+)\\s+(\\d+)\\s*$");
	private final List<Block> pages = new ArrayList<Block>();
	private Block shown;
	private String problem;

	public void init()
	{
		String file = getParameter("filename");
		try
		{
			read(new URL(getDocumentBase(), file));
			shown = find(getParameter("page"));
			if (shown == null)
				for (Block p : pages)
					if (p.number("Background", 0) == 0)
					{
						shown = p;
						break;
					}
			showStatus(shown == null ? "Pivra: no page" : "Pivra page " + shown.name + ": " + shown.objects.size() + " objects");
		}
		catch (Exception e)
		{
			problem = "Cannot read " + file + ": " + e;
			showStatus(problem);
		}
	}

	Block find(String name)
	{
		for (Block p : pages)
			if (p.name.equals(name))
				return p;
		return null;
	}

	void read(URL url) throws Exception
	{
		try (BufferedReader in = new BufferedReader(new InputStreamReader(url.openStream(), StandardCharsets.UTF_8)))
		{
			Block page = null;
			String line = in.readLine();
			if (line == null || !line.startsWith("VQS"))
				throw new IllegalArgumentException("not an applet data file");
			while ((line = in.readLine()) != null)
			{
				Matcher m = HEADER.matcher(line);
				if (!m.matches())
					continue;
				Block b = new Block();
				b.name = m.group(1).replace("\\\"", "\"").replace("\\\\", "\\");
				b.page = m.group(2).matches("\\d+");
				int count = Integer.parseInt(m.group(3));
				for (int i = 0; i < count && (line = in.readLine()) != null; i++)
				{
					int blank = line.indexOf(' ');
					b.props.put(blank < 0 ? line : line.substring(0, blank), blank < 0 ? "" : line.substring(blank + 1));
				}
				if (b.page)
				{
					pages.add(b);
					page = b;
				}
				else if (page != null)
					page.objects.add(b);
			}
		}
	}

	public void paint(Graphics g)
	{
		g.setColor(Color.white);
		g.fillRect(0, 0, getWidth(), getHeight());
		if (shown == null)
		{
			g.setColor(Color.black);
			g.drawString(problem != null ? problem : "No page to show", 10, 20);
			return;
		}
		Block back = find(shown.text("BackgroundPage"));
		if (back != null)
			drawPage(g, back);
		drawPage(g, shown);
	}

	void drawPage(Graphics g, Block page)
	{
		int bgr = page.number("BackgroundColor", 0xffffff);
		g.setColor(new Color(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff));
		if (page == shown || find(shown.text("BackgroundPage")) != page)
			g.fillRect(0, 0, page.number("Width", getWidth()), page.number("Height", getHeight()));
		FontMetrics fm = g.getFontMetrics();
		for (Block o : page.objects)
		{
			int x = o.number("X", 0), y = o.number("Y", 0), w = o.number("Width", 40), h = o.number("Height", 20);
			g.setColor(new Color(0xe8, 0xe8, 0xf0));
			g.fillRect(x, y, w, h);
			g.setColor(Color.darkGray);
			g.drawRect(x, y, Math.max(0, w - 1), Math.max(0, h - 1));
			g.setColor(Color.black);
			String label = o.text("Text").isEmpty() ? o.name : o.text("Text");
			g.drawString(label, x + 3, y + Math.min(h - 3, fm.getAscent() + 2));
		}
	}

	public void update(Graphics g)
	{
		paint(g);
	}
}
