package viewer;

import java.applet.Applet;
import java.applet.AppletContext;
import java.applet.AppletStub;
import java.applet.AudioClip;
import java.awt.Desktop;
import java.awt.Image;
import java.awt.Label;
import java.awt.Toolkit;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.util.Collections;
import java.util.Enumeration;
import java.util.HashMap;
import java.util.Iterator;
import java.util.Locale;
import java.util.Map;

// What a page gives its applet: its addresses and parameters (the stub),
// and the browser's services (the context): sounds, images, other
// documents and the status line.
@SuppressWarnings({"deprecation", "removal"})
final class AppletHost implements AppletStub, AppletContext
{
	private final AppletTag tag;
	private final Label status;
	private final Map<String, InputStream> streams = new HashMap<String, InputStream>();
	private final Map<URL, AudioClip> clips = new HashMap<URL, AudioClip>();
	Applet applet;
	boolean active;

	AppletHost(AppletTag tag, Label status)
	{
		this.tag = tag;
		this.status = status;
	}

	// the stub

	public boolean isActive()
	{
		return active;
	}

	public URL getDocumentBase()
	{
		return tag.documentBase;
	}

	public URL getCodeBase()
	{
		return tag.codeBase;
	}

	public String getParameter(String name)
	{
		return name == null ? null : tag.params.get(name.toLowerCase(Locale.ROOT));
	}

	public AppletContext getAppletContext()
	{
		return this;
	}

	public void appletResize(int width, int height)
	{
		if (applet != null)
			applet.setSize(width, height);
	}

	// the context

	public synchronized AudioClip getAudioClip(URL url)
	{
		CallLog.record("clip " + url);
		AudioClip c = clips.get(url);
		if (c == null)
		{
			c = new ViewerAudioClip(url);
			clips.put(url, c);
		}
		return c;
	}

	public Image getImage(URL url)
	{
		return Toolkit.getDefaultToolkit().createImage(url);
	}

	public Applet getApplet(String name)
	{
		String own = tag.params.get("name");
		return own != null && own.equals(name) ? applet : null;
	}

	public Enumeration<Applet> getApplets()
	{
		return Collections.enumeration(Collections.singletonList(applet));
	}

	public void showDocument(URL url)
	{
		showDocument(url, "_self");
	}

	// The viewer has no page of its own to replace: every target opens the
	// document with the desktop's program for it (or MORVANE_VIEWER_OPENER).
	public void showDocument(URL url, String target)
	{
		CallLog.record("show " + url + " " + target);
		String opener = System.getenv("MORVANE_VIEWER_OPENER");
		try
		{
			if (opener != null && !opener.isEmpty())
				new ProcessBuilder(opener, url.toString()).inheritIO().start();
			else if (Desktop.isDesktopSupported() && Desktop.getDesktop().isSupported(Desktop.Action.BROWSE))
				Desktop.getDesktop().browse(url.toURI());
			else
				new ProcessBuilder("xdg-open", url.toString()).inheritIO().start();
		}
		catch (Exception e)
		{
			showStatus("Cannot open " + url + ": " + e.getMessage());
		}
	}

	public void showStatus(String text)
	{
		CallLog.record("status " + text);
		if (status != null)
			status.setText(text == null ? "" : text);
	}

	public synchronized void setStream(String key, InputStream stream) throws IOException
	{
		if (stream == null)
			streams.remove(key);
		else
			streams.put(key, stream);
	}

	public synchronized InputStream getStream(String key)
	{
		return streams.get(key);
	}

	public synchronized Iterator<String> getStreamKeys()
	{
		return new HashMap<String, InputStream>(streams).keySet().iterator();
	}
}
