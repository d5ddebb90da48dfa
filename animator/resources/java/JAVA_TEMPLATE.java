//////////////////////////////////////////////////////////////////////
//
//  The animation player. The animator expands this template for each
//  animation: sections between "#IF" and "#ENDIF" are kept or dropped by
//  what the animation uses, the class name is filled in and the
//  animation's data (frame tables and object list) is pasted in place.
//
//////////////////////////////////////////////////////////////////////

#IF $$APPLET$$
package PivraAnimator;
#ENDIF

import java.applet.Applet;
import java.applet.AudioClip;
import java.awt.*;
import java.awt.geom.AffineTransform;
import java.awt.image.*;
import java.net.MalformedURLException;
import java.net.URL;

#IF $$PLVONLY$$
#IF $$CLASSONLY$$
#IF $$APPLET$$
// Written against the applet classes, which later platforms mark for removal.
@SuppressWarnings({"deprecation", "removal"})
public class $$CLASSNAME$$ extends Applet implements Runnable
#ENDIF
{
$$DATA$$

	//////////////////////////////////////////////////////////////////
	// player state

	String baseURL = "";
	static boolean isNetscape = false;
	static boolean isNetscape4 = false;
	AudioClip clips[];
	Image images[];
	int curFrame = 0;
	int lastDrawn = -1;
	int orderPos = 0;
#IF $$NOTTRANSOBJECT$$
	Image offImage;
	Graphics offGraphics;
#ENDIF
	$$CLASSNAME$$Obj pressed = null;
	volatile Thread player = null;
	final Integer noJump = Integer.valueOf(-1);
	// Set by the page's script calls, read by the player thread.
	volatile Integer jump = noJump;
	volatile Integer saved = noJump;
#IF $$NOTAUTOSTART$$
	boolean started = false;
#ENDIF
	volatile boolean running = false;
	boolean initialised = false;
	String frameActions[] = null;

	static
	{
		try
		{
			String b = System.getProperty("browser");
			isNetscape = b != null && b.startsWith("Netscape");
			isNetscape4 = isNetscape && "4.0".equals(System.getProperty("browser.version"));
		}
		catch (SecurityException e)
		{
		}
	}

	// Expands a run-length table to one entry per frame; a missing table
	// gives the default in every frame.
	static int[] expand(byte t[], int n, int def)
	{
		int out[] = new int[n];
		int k = 0;
		if (t == null)
		{
			for (k = 0; k < n; k++)
				out[k] = def;
			return out;
		}
		for (int i = 0; i < t.length && k < n; i++)
		{
			int v = t[i] & 0xff;
			if (v == 255 && i + 2 < t.length)
			{
				int c = t[i + 1] & 0xff;
				int value = t[i + 2] & 0xff;
				for (int j = 0; j < c && k < n; j++)
					out[k++] = value;
				i += 2;
			}
			else
				out[k++] = v;
		}
		while (k < n)
		{
			out[k] = k > 0 ? out[k - 1] : def;
			k++;
		}
		return out;
	}

	static int[] expand(short t[], int n, int def)
	{
		int out[] = new int[n];
		int k = 0;
		if (t == null)
		{
			for (k = 0; k < n; k++)
				out[k] = def;
			return out;
		}
		for (int i = 0; i < t.length && k < n; i++)
		{
			int v = t[i];
			if (v == 255 && i + 2 < t.length)
			{
				int c = t[i + 1];
				int value = t[i + 2];
				for (int j = 0; j < c && k < n; j++)
					out[k++] = value;
				i += 2;
			}
			else
				out[k++] = v;
		}
		while (k < n)
		{
			out[k] = k > 0 ? out[k - 1] : def;
			k++;
		}
		return out;
	}

	//////////////////////////////////////////////////////////////////
	// applet methods

	public void init()
	{
		jump = noJump;
		saved = noJump;
		String doc = getDocumentBase() != null ? getDocumentBase().toString() : "";
		baseURL = doc.substring(0, doc.lastIndexOf('/') + 1);
#IF $$NOTTRANSOBJECT$$
		Dimension d = getSize();
		offImage = createImage(Math.max(1, d.width), Math.max(1, d.height));
		offGraphics = offImage != null ? offImage.getGraphics() : null;
#ENDIF
#IF $$IMAGES$$
		MediaTracker tracker = new MediaTracker(this);
		images = new Image[iFiles.length];
		for (int i = 0; i < iFiles.length; i++)
		{
			try
			{
				images[i] = getImage(new URL(baseURL + "graphics/" + iFiles[i]));
				tracker.addImage(images[i], i);
			}
			catch (MalformedURLException e)
			{
				images[i] = null;
			}
		}
		try
		{
			tracker.waitForAll(5000);
		}
		catch (InterruptedException e)
		{
		}
#ENDIF
#IF $$NOTAUTOSTART$$
		initOnce();
#ENDIF
	}

	void initOnce()
	{
		if (initialised)
			return;
		for (int i = 0; i < objL.length; i++)
			if (objL[i] != null)
				objL[i].init();
#IF $$NOTTRANSOBJECT$$
		if (offGraphics != null && objL.length > 0 && objL[0] != null)
			objL[0].draw(offGraphics, 0, 0);
		repaint();
#ENDIF
#IF $$CLIPS$$
		clips = new AudioClip[aFiles.length];
		for (int i = 0; i < aFiles.length; i++)
		{
			try
			{
				clips[i] = getAudioClip(new URL(baseURL + "audio/" + aFiles[i]));
			}
			catch (MalformedURLException e)
			{
				clips[i] = null;
			}
		}
#ENDIF
#IF $$EVENTS$$
		frameActions = new String[numF];
		if (tlE != null)
			for (int i = 0; i < tlE.length; i++)
			{
				int blank = tlE[i].indexOf(' ');
				if (blank <= 0)
					continue;
				try
				{
					int f = Integer.parseInt(tlE[i].substring(0, blank));
					if (f >= 1 && f <= numF)
						frameActions[f - 1] = tlE[i].substring(blank + 1);
				}
				catch (NumberFormatException e)
				{
				}
			}
#ENDIF
		jump = noJump;
		initialised = true;
	}

#IF $$ADDNOTIFY$$
	public void addNotify()
	{
		super.addNotify();
#IF $$APPCOLOR$$
		setBackground(appColor);
#ENDIF
#IF $$APPTEXTCLR$$
		setForeground(appTextClr);
#ENDIF
	}
#ENDIF

	public void start()
	{
#IF $$NOTAUTOSTART$$
		if (!started)
			return;
#ENDIF
		// Running before the thread draws its first frame, so that sounds
		// shown from frame 1 on are played.
		running = true;
		if (player == null)
		{
			player = new Thread(this);
			player.start();
		}
	}

	public void stop()
	{
		stopClips();
		Thread t = player;
		player = null;
		if (t != null)
			t.interrupt();
		running = false;
	}

	void stopClips()
	{
		if (clips != null)
			for (int i = 0; i < clips.length; i++)
				if (clips[i] != null)
					clips[i].stop();
	}

	// script methods

	public void Play()
	{
		jump = noJump;
		saved = noJump;
#IF $$NOTAUTOSTART$$
		started = true;
		initOnce();
#ENDIF
		start();
	}

	public void Stop()
	{
		jump = noJump;
		saved = noJump;
		stop();
	}

	public void Pause()
	{
		if (running && saved == noJump)
		{
			stop();
			saved = Integer.valueOf(curFrame);
		}
	}

	public void Resume()
	{
		if (!running && saved != noJump)
		{
			jump = Integer.valueOf(saved.intValue() + 2);
			saved = noJump;
			start();
		}
	}

	public void GotoFrame(int n)
	{
		if (n < 1 || n > numF)
			return;
		if (running && player != null)
		{
			// The player loop shows frame n next.
			jump = Integer.valueOf(n);
			return;
		}
		// Stopped or paused: frame n is shown now, and Resume goes on after it.
		jump = noJump;
		curFrame = n - 1;
		drawFrame(curFrame);
		repaint();
		if (saved != noJump)
			saved = Integer.valueOf(curFrame);
	}

	public void paint(Graphics g)
	{
		synchronized (this)
		{
#IF $$NOTTRANSOBJECT$$
			if (offImage != null)
				g.drawImage(offImage, 0, 0, this);
#ENDIF
#IF $$APPTEXT$$
			if (!initialised)
			{
				// The context a paint gets need not carry the foreground
				// colour, so the text's colour is set here.
#IF $$APPTEXTCLR$$
				g.setColor(appTextClr);
#ENDIF
				g.drawString(appText, 10, 20);
			}
#ENDIF
		}
	}

	public void update(Graphics g)
	{
		paint(g);
	}

	public void run()
	{
#IF $$AUTOSTART$$
		initOnce();
#ENDIF
		int delay = 1000 / Math.max(1, fps);
		int f = jump != noJump ? jump.intValue() - 1 : 0;
		jump = noJump;
		while (player == Thread.currentThread())
		{
			for (curFrame = Math.max(0, f); curFrame < numF && player == Thread.currentThread(); curFrame++)
			{
				action(curFrame);
				long began = System.currentTimeMillis();
				if (curFrame != lastDrawn)
					drawFrame(curFrame);
				repaint();
				long e = System.currentTimeMillis() - began;
				if (e < delay)
				{
					try
					{
						Thread.sleep(delay - e);
					}
					catch (InterruptedException ex)
					{
						break;
					}
				}
				else
				{
					while (e > delay && curFrame < numF - 1)
					{
						e -= delay;
						curFrame++;
						action(curFrame);
						if (curFrame == numF - 1)
						{
							// The end of the animation is always seen.
							drawFrame(curFrame);
							repaint();
						}
					}
				}
				if (jump != noJump)
				{
					curFrame = jump.intValue() - 2;
					jump = noJump;
				}
			}
			stopClips();
			if (!bLoop)
				break;
			f = 0;
		}
		if (player == Thread.currentThread())
			player = null;
		running = false;
	}

	void drawFrame(int f)
	{
		synchronized (this)
		{
#IF $$NOTTRANSOBJECT$$
			if (offGraphics == null)
				return;
			for (int z = 0; z < numL; z++)
			{
				int obj = objectAtLayer(f, z);
				for (int i = 0; i < objL.length; i++)
					if (objL[i] != null && i == obj)
						objL[i].draw(offGraphics, f, z);
			}
			lastDrawn = f;
#ENDIF
#IF $$AUDIO$$
			// Sounds have no place in the drawing order: each is asked once a frame.
			for (int i = 0; i < objL.length; i++)
				if (objL[i] != null && objL[i].type == QOXDef.QOX_CLS_AUDIO)
					objL[i].playAudio(f, objL[i].visibleIn(f));
#ENDIF
		}
	}

	// The object drawn at layer z in frame f.
	int objectAtLayer(int f, int z)
	{
#IF $$LAYERCHG$$
		if (dOrdr != null)
		{
			int rec = nObj + 1;
			if (orderPos >= dOrdr.length - 1 || dOrdr[orderPos] > f)
				orderPos = 0;
			int found = -1;
			for (int p = orderPos; p + rec <= dOrdr.length - 1; p += rec)
			{
				if (dOrdr[p] > f)
					break;
				found = p;
			}
			if (found >= 0)
			{
				orderPos = found;
				return dOrdr[found + 1 + z];
			}
		}
#ENDIF
		return z;
	}

	void action(int f)
	{
#IF $$EVENTS$$
		if (frameActions != null && f >= 0 && f < frameActions.length && frameActions[f] != null)
			perform(frameActions[f]);
#ENDIF
	}

#IF $$EVENTS$$
	void perform(String a)
	{
		if (a == null || a.length() < 1)
			return;
		int id = a.charAt(0) - '0';
		String p = a.length() > 2 ? a.substring(2) : "";
		try
		{
			switch (id)
			{
			case QOXDef.QOX_ID_PLAYAUDIO:
				int c = Integer.parseInt(p.trim());
				if (clips != null && c >= 0 && c < clips.length && clips[c] != null)
					clips[c].play();
				break;
			case QOXDef.QOX_ID_GOTO_FRAME:
				jump = Integer.valueOf(Integer.parseInt(p.trim()));
				break;
			case QOXDef.QOX_ID_GOTO_URL_W:
			case QOXDef.QOX_ID_GOTO_URL_F:
			case QOXDef.QOX_ID_GOTO_URL_FN:
			case QOXDef.QOX_ID_GOTO_URL_NW:
				int semi = p.indexOf(';');
				String url = semi < 0 ? p : p.substring(0, semi);
				String frame = semi < 0 ? "_self" : p.substring(semi + 1);
				if (isNetscape && !url.startsWith("file:/"))
					url = url.replace(" ", "%20");
				URL u = new URL(getDocumentBase(), url);
				if (id == QOXDef.QOX_ID_GOTO_URL_W)
					getAppletContext().showDocument(u);
				else if (id == QOXDef.QOX_ID_GOTO_URL_F)
					getAppletContext().showDocument(u, "_self");
				else if (id == QOXDef.QOX_ID_GOTO_URL_FN)
					getAppletContext().showDocument(u, frame);
				else
					getAppletContext().showDocument(u, "_blank");
				break;
			default:
				break;
			}
		}
		catch (NumberFormatException e)
		{
		}
		catch (MalformedURLException e)
		{
		}
	}
#ENDIF

#IF $$OBJECTOREVENTS$$
#IF $$EVENTS$$
	$$CLASSNAME$$Obj objectAt(int x, int y)
	{
		for (int i = objL.length - 1; i >= 0; i--)
		{
			$$CLASSNAME$$Obj o = objL[i];
			if (o != null && o.type != QOXDef.QOX_CLS_AUDIO && o.visibleIn(curFrame) && x >= o.curX && y >= o.curY
				&& x <= o.curX + o.w && y <= o.curY + o.h)
				return o;
		}
		return null;
	}

	public boolean handleEvent(Event e)
	{
		if (e.id == Event.MOUSE_DOWN)
		{
			pressed = objectAt(e.x, e.y);
			return true;
		}
		if (e.id == Event.MOUSE_UP)
		{
			$$CLASSNAME$$Obj o = objectAt(e.x, e.y);
			if (o != null && o == pressed && o.click != null)
				perform(o.click);
			pressed = null;
			return true;
		}
		return super.handleEvent(e);
	}
#ENDIF
#ENDIF
}
#ENDIF
#ENDIF

#IF $$PLVOBJONLY$$
//////////////////////////////////////////////////////////////////////
// one object of the animation

@SuppressWarnings({"deprecation", "removal"})
class $$CLASSNAME$$Obj
{
	$$CLASSNAME$$ anim;
	int num;
	int file = -1;
	int vis[];
	int type;
	Font font;
	Color textColor;
	String text;
	boolean transparent = false;
	int firstVisible = 0;
	int x, y, w, h;
	int curX, curY;
	Image image = null;
	int cellW, cellH;
	int xs[], ys[];
	int fd[], rt[], zm[];
	boolean hasFade = false, hasRotate = false, hasZoom = false;
	int rows = 1, cols = 1, cells = 1, cellsPerSec = 1;
	boolean strip = false;
	boolean forward = true;
	Color back;
	String click;
	int style = QOXDef.QOX_ID_CLIP;
	boolean loop = false, looping = false, playing = false;
	int playedAt = -1;
#IF $$FADETRANSZOOM$$
	int fadePercent = 100;
	Color transColor = Color.white;
#ENDIF

	// stage
	$$CLASSNAME$$Obj($$CLASSNAME$$ anim, int num, int file, Color back, String click, int style, int w, int h)
	{
		this.anim = anim;
		this.num = num;
		this.file = fileIndex(file);
		this.type = QOXDef.QOX_CLS_STAGE;
		this.back = back;
		this.click = click;
		this.style = style;
		this.w = w;
		this.h = h;
		this.vis = $$CLASSNAME$$.expand((byte[])null, anim.numF, 1);
		this.xs = $$CLASSNAME$$.expand((short[])null, anim.numF, 0);
		this.ys = $$CLASSNAME$$.expand((short[])null, anim.numF, 0);
	}

	// graphic and image strip
	$$CLASSNAME$$Obj($$CLASSNAME$$ anim, int num, int file, byte fd[], byte rt[], byte zm[], boolean transparent, int rows,
		int cols, int cells, int cellsPerSec, boolean forward, Color back, String click, int style, int w, int h, short x[],
		short y[], byte v[])
	{
		this.anim = anim;
		this.num = num;
		this.file = fileIndex(file);
		this.vis = $$CLASSNAME$$.expand(v, anim.numF, 1);
		this.type = QOXDef.QOX_CLS_GRAPHIC;
		this.xs = $$CLASSNAME$$.expand(x, anim.numF, 0);
		this.ys = $$CLASSNAME$$.expand(y, anim.numF, 0);
		this.transparent = transparent;
		this.rows = Math.max(1, rows);
		this.cols = Math.max(1, cols);
		this.cells = Math.max(1, cells);
		this.cellsPerSec = Math.max(1, cellsPerSec);
		this.forward = forward;
		this.back = back;
		this.click = click;
		this.style = style;
		this.w = w;
		this.h = h;
		this.strip = this.rows != 1 || this.cols != 1;
		this.fd = $$CLASSNAME$$.expand(fd, anim.numF, 100);
		this.rt = $$CLASSNAME$$.expand(rt, anim.numF, 0);
		this.zm = $$CLASSNAME$$.expand(zm, anim.numF, 25);
#IF $$FADE$$
		this.hasFade = fd != null;
#ENDIF
#IF $$ROTATE$$
		this.hasRotate = rt != null;
#ENDIF
#IF $$ZOOM$$
		this.hasZoom = zm != null;
#ENDIF
		for (int f = 0; f < vis.length; f++)
			if (vis[f] == 1)
			{
				firstVisible = f;
				break;
			}
	}

#IF $$TEXT$$
	// text
	$$CLASSNAME$$Obj($$CLASSNAME$$ anim, int num, byte fd[], byte rt[], byte zm[], String text, boolean transparent, Font font,
		Color textColor, Color back, String click, int w, int h, short x[], short y[], byte v[])
	{
		this(anim, num, -1, fd, rt, zm, transparent, 1, 1, 1, 1, true, back, click, QOXDef.QOX_ID_SIZETOGRAPHIC, w, h, x, y, v);
		this.type = QOXDef.QOX_CLS_TEXT;
		this.font = font;
		this.textColor = textColor;
		this.text = text;
		if (transparent)
			this.back = Color.white.equals(textColor) && back != null ? Color.black : Color.white;
	}
#ENDIF

#IF $$AUDIO$$
	// audio
	$$CLASSNAME$$Obj($$CLASSNAME$$ anim, int num, int file, boolean loop, byte v[])
	{
		this.anim = anim;
		this.num = num;
		this.file = fileIndex(file);
		this.vis = $$CLASSNAME$$.expand(v, anim.numF, 1);
		this.type = QOXDef.QOX_CLS_AUDIO;
		this.loop = loop;
	}
#ENDIF

	// A file index comes as a Java byte: -1 for none, otherwise read
	// unsigned, so that 255 files can be addressed.
	static int fileIndex(int b)
	{
		return b == -1 ? -1 : b & 0xff;
	}

	boolean visibleIn(int f)
	{
		return f >= 0 && f < vis.length && vis[f] == 1;
	}

	void init()
	{
#IF $$TEXT$$
		if (type == QOXDef.QOX_CLS_TEXT)
		{
			BufferedImage img = new BufferedImage(Math.max(1, w), Math.max(1, h), BufferedImage.TYPE_INT_ARGB);
			Graphics g = img.getGraphics();
			g.setColor(back != null ? back : Color.white);
			g.fillRect(0, 0, w, h);
			g.setColor(textColor != null ? textColor : Color.black);
			g.setFont(font);
			int ascent = g.getFontMetrics().getMaxAscent();
			if ($$CLASSNAME$$.isNetscape4)
				ascent = font.getSize() >= 15 ? ascent * 100 / 120 : ascent * 100 / 110;
			g.drawString(text, 0, ascent);
			g.dispose();
			image = img;
		}
#ENDIF
		if ((type == QOXDef.QOX_CLS_GRAPHIC || type == QOXDef.QOX_CLS_STAGE) && file >= 0 && anim.images != null
			&& file < anim.images.length)
			image = anim.images[file];
#IF $$TILESTYLE$$
		if (type == QOXDef.QOX_CLS_GRAPHIC && !strip && style == QOXDef.QOX_ID_TILE && image != null)
		{
			BufferedImage tiled = new BufferedImage(Math.max(1, w), Math.max(1, h), BufferedImage.TYPE_INT_ARGB);
			Graphics g = tiled.getGraphics();
			tile(g, image, 0, 0, w, h);
			g.dispose();
			image = tiled;
			style = QOXDef.QOX_ID_SIZETOGRAPHIC;
		}
#ENDIF
		if (image != null)
		{
			cellW = Math.max(1, image.getWidth(null) / cols);
			cellH = Math.max(1, image.getHeight(null) / rows);
		}
#IF $$FADETRANSZOOM$$
		if (transparent && image != null)
		{
			transColor = back != null ? back : Color.white;
			image = Toolkit.getDefaultToolkit().createImage(new FilteredImageSource(image.getSource(), new Filter(this)));
		}
#ENDIF
	}

#IF $$FADETRANSZOOM$$
	// Makes the transparent colour see-through.
	static class Filter extends RGBImageFilter
	{
		$$CLASSNAME$$Obj o;

		Filter($$CLASSNAME$$Obj o)
		{
			this.o = o;
			canFilterIndexColorModel = true;
		}

		public int filterRGB(int px, int py, int rgb)
		{
			if ((rgb >>> 24) == 0 || (o.transparent && (rgb & 0xffffff) == (o.transColor.getRGB() & 0xffffff)))
				return 0;
			return rgb;
		}
	}
#ENDIF

	static void tile(Graphics g, Image img, int x, int y, int w, int h)
	{
		int iw = img.getWidth(null), ih = img.getHeight(null);
		if (iw <= 0 || ih <= 0)
			return;
		Shape clip = g.getClip();
		g.clipRect(x, y, w, h);
		for (int ty = y; ty < y + h; ty += ih)
			for (int tx = x; tx < x + w; tx += iw)
				g.drawImage(img, tx, ty, null);
		g.setClip(clip);
	}

	// The strip cell shown in frame f.
	int cellOf(int f)
	{
		int per = cellsPerSec < anim.fps ? anim.fps / cellsPerSec : 1;
		int cell = ((f - firstVisible) / Math.max(1, per)) % cells;
		if (cell < 0)
			cell += cells;
		return forward ? cell : cells - 1 - cell;
	}

	void draw(Graphics g0, int f, int z)
	{
		boolean visible = visibleIn(f);
		// Sounds are played by the frame, not drawn.
		if (type == QOXDef.QOX_CLS_AUDIO || !visible)
			return;
		int fade = fd != null && f < fd.length ? fd[f] : 100;
		int zoom = zm != null && f < zm.length ? zm[f] : 25;
		if (fade == 0 || zoom == 0)
			return;
		curX = type == QOXDef.QOX_CLS_STAGE ? 0 : xs[f];
		curY = type == QOXDef.QOX_CLS_STAGE ? 0 : ys[f];
		Graphics2D g = (Graphics2D)g0.create();
		if (type == QOXDef.QOX_CLS_STAGE)
		{
			if (back != null)
			{
				g.setColor(back);
				g.fillRect(0, 0, w, h);
			}
			else if (style != QOXDef.QOX_ID_SIZETOGRAPHIC)
				g.clearRect(0, 0, w, h);
		}
		int dw = strip ? cellW : (image != null ? image.getWidth(null) : w);
		int dh = strip ? cellH : (image != null ? image.getHeight(null) : h);
		if (image != null)
		{
#IF $$ZOOM$$
			if (hasZoom && type != QOXDef.QOX_CLS_STAGE)
			{
				int zw = dw * zoom / 25, zh = dh * zoom / 25;
				g.translate(curX - (zw - dw) / 2, curY - (zh - dh) / 2);
				g.scale(zoom / 25.0, zoom / 25.0);
				g.translate(-curX, -curY);
			}
#ENDIF
#IF $$ROTATE$$
			// The table holds a whole turn less the stage's clockwise angle, in
			// steps of 2 degrees: turned that far counter-clockwise (negative
			// in Java's clockwise-positive angles), the object turns as on the stage.
			if (hasRotate && rt[f] != 0)
				g.rotate(-Math.toRadians(rt[f] * 2), curX + dw / 2.0, curY + dh / 2.0);
#ENDIF
#IF $$FADE$$
			if (hasFade && fade < 100)
				g.setComposite(AlphaComposite.getInstance(AlphaComposite.SRC_OVER, fade / 100.0f));
#ENDIF
			if (!transparent && back != null && type == QOXDef.QOX_CLS_GRAPHIC)
			{
				g.setColor(back);
				g.fillRect(curX, curY, w, h);
			}
			if (strip)
			{
#IF $$IMGSTRIP$$
				int cell = cellOf(f);
				int row = cell / cols, col = cell % cols;
				g.clipRect(curX, curY, cellW, cellH);
				g.drawImage(image, curX - col * cellW, curY - row * cellH, null);
#ENDIF
			}
			else
			{
				switch (style)
				{
#IF $$TILESTYLE$$
				case QOXDef.QOX_ID_TILE:
					tile(g, image, curX, curY, w, h);
					break;
#ENDIF
#IF $$CLIPSTYLE$$
				case QOXDef.QOX_ID_CLIP:
					g.clipRect(curX, curY, w, h);
					g.drawImage(image, curX, curY, null);
					break;
#ENDIF
#IF $$CENTERSTYLE$$
				case QOXDef.QOX_ID_CENTER:
					g.drawImage(image, curX + (w - dw) / 2, curY + (h - dh) / 2, null);
					break;
#ENDIF
#IF $$SIZETOGRAPHICSTYLE$$
				case QOXDef.QOX_ID_SIZETOGRAPHIC:
#ENDIF
				default:
					w = dw;
					h = dh;
					g.drawImage(image, curX, curY, null);
					break;
				}
			}
		}
		g.dispose();
	}

#IF $$AUDIO$$
	void playAudio(int f, boolean visible)
	{
		if (anim.clips == null || file < 0 || file >= anim.clips.length || anim.clips[file] == null)
			return;
		AudioClip clip = anim.clips[file];
		if (playing && f <= playedAt)
		{
			clip.stop();
			playing = false;
			looping = false;
		}
		if (visible && anim.running)
		{
			if (loop)
			{
				if (!looping)
				{
					clip.loop();
					looping = true;
					playing = true;
					playedAt = f;
				}
			}
			else if (!playing)
			{
				clip.play();
				playing = true;
				playedAt = f;
			}
		}
		else if (!visible && playing)
		{
			clip.stop();
			playing = false;
			looping = false;
		}
	}
#ENDIF
}
#ENDIF
